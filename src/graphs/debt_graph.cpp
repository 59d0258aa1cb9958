#include "graphs/debt_graph.h"

namespace klok {

void DebtGraph::draw(Program&) {}

}  // namespace klok
