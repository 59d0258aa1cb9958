#include "graphs/gdp_graph.h"

namespace klok {

void GdpGraph::draw(Program&) {}

}  // namespace klok
