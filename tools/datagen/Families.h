#pragma once

#include "tools/datagen/ScriptWriter.h"

// One writer per family of configuration tables; each writes every file its tables read.
// The comment at the top of each family's source is where its file formats are described.
namespace datagen {

void WriteItemTables(const GeneratorContext& context);
void WriteMapInfoTable(const GeneratorContext& context);
void WriteCharacterTables(const GeneratorContext& context);
void WriteMountTables(const GeneratorContext& context);
void WritePetTables(const GeneratorContext& context);
void WriteGuardianTables(const GeneratorContext& context);
void WriteSaleEquipmentAndOtherTables(const GeneratorContext& context);

}  // namespace datagen
