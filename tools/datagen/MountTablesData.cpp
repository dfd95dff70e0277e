#include "tools/datagen/Families.h"

namespace datagen {

void WriteMountTables(const GeneratorContext&) {}

}  // namespace datagen
