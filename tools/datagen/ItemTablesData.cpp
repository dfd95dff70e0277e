#include "tools/datagen/Families.h"

namespace datagen {

void WriteItemTables(const GeneratorContext&) {}

}  // namespace datagen
