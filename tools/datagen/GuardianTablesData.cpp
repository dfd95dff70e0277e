#include "tools/datagen/Families.h"

namespace datagen {

void WriteGuardianTables(const GeneratorContext&) {}

}  // namespace datagen
