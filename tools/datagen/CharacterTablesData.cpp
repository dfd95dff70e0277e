#include "tools/datagen/Families.h"

namespace datagen {

void WriteCharacterTables(const GeneratorContext&) {}

}  // namespace datagen
