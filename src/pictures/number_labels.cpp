#include "pictures/number_labels.h"

namespace klok {

void NumberLabels::build(Program&) {}
const ImageBlock& NumberLabels::image(const Program& program, int) { return program.numberLabels[0]; }

}  // namespace klok
