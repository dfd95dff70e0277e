#include "tools/datagen/Families.h"

namespace datagen {

void WriteMapInfoTable(const GeneratorContext&) {}

}  // namespace datagen
