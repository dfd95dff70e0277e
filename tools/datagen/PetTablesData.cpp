#include "tools/datagen/Families.h"

namespace datagen {

void WritePetTables(const GeneratorContext&) {}

}  // namespace datagen
