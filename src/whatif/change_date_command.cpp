#include "whatif/change_date_command.h"

namespace klok {

void ChangeDateCommand::run(Program&) {}

}  // namespace klok
