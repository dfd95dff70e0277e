#include "tools/datagen/Families.h"

namespace datagen {

void WriteSaleEquipmentAndOtherTables(const GeneratorContext&) {}

}  // namespace datagen
