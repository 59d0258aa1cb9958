// The graphs of the web page's graph panel as data, for the page's text (web/accessible_text.js):
// the figures of the very bars the graphs draw.
#include <emscripten.h>

#include <string>

#include "graphs/debt_graph.h"
#include "graphs/gdp_graph.h"

// `which` 0 the debt graph, 1 the debt as a percentage of GDP: GraphTable::text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* klok_graph_table(int which) {
    static const std::string tables[] = {klok::DebtGraph::table().text(), klok::GdpGraph::table().text()};
    return which == 0 || which == 1 ? tables[which].c_str() : "";
}
