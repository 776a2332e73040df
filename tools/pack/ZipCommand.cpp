#include "tools/pack/Commands.h"
namespace pack {
int ZipCommand(const std::vector<std::string>&) { return Fail("zip: not yet"); }
int ToShiftJisCommand(const std::vector<std::string>&) { return Fail("not yet"); }
}
