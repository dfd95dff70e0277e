/*
 * Fixed tables that tell the shared creation code which library to load, which export to look up
 * and how to report each kind of failure. RunModuleCreation raises cannotLoad, noExport or
 * createFailed for the step that failed, and keeps otherFailure for any other exception; report
 * then decides where the text goes. That function does not read start, success, release or
 * freeLibraryAtExit, so changing them alters none of its steps. Members left out take the struct's
 * defaults, and designators must follow the struct's member order. CreateSuccess is not opened by
 * a using enum, so its values stay qualified.
 */
#pragma once

#include "holders/ModuleHolder.h"

// Every module library the host loads by name: file, export, failure texts and rules.
namespace modules {

using enum CreationReport;
using enum CreateStart;
using enum ReleaseRule;

// Under Silent a missing library or export still ends the creation with false, but no text is
// written, so the empty strings are never seen. With createFailed null, a false result from the
// creation call returns without raising anything.
inline constexpr ModuleDescription kCrashDump{
    .library = "CrashDump.dll",
    .exportName = "CreateCrashDump",
    .report = Silent,
    .cannotLoad = "",
    .noExport = "",
    .createFailed = nullptr,
    .otherFailure = "",
    .release = Never,
    .freeLibraryAtExit = true};

// Failure texts reach the debug output without a line end, so the next output continues on the
// same line. An exception out of the creation call writes no text at all under this report kind,
// which is why otherFailure can be empty.
inline constexpr ModuleDescription kCanvas{
    .library = "Canvas.dll",
    .exportName = "CreateICanvas",
    .report = DebugOutputNoLineEnd,
    .cannotLoad = "Can not load Canvas.dll",
    .noExport = "Can not Get CreateICanvas!",
    .createFailed = nullptr,
    .otherFailure = "",
    .success = CreateSuccess::ExportResult};
// Names the same library as kCanvas with another export. If the caller passes a handle that is
// already set, the load is skipped and only the lookup of CreateIBitmap follows.
inline constexpr ModuleDescription kBitmap{
    .library = "Canvas.dll",
    .exportName = "CreateIBitmap",
    .report = DebugOutputNoLineEnd,
    .cannotLoad = "Can not load Canvas.dll",
    .noExport = "Can not Get CreateIBitmap!",
    .createFailed = nullptr,
    .otherFailure = "",
    .success = CreateSuccess::ExportResult};

// OtherFailureOnly replaces the raised text: a missing Axis.dll or a missing export both log the
// otherFailure line, then show a box with the system's error text under the systemTextBox caption.
// The texts in cannotLoad and noExport are therefore never output. A creation call that merely
// returns false reports nothing, since createFailed is null.
inline constexpr ModuleDescription kTimerAxis{
    .library = "Axis.dll",
    .exportName = "CreateAxis",
    .report = OtherFailureOnly,
    .cannotLoad = "Can not load Axis.dll",
    .noExport = "Can not GetProAddress('CreateAxis')",
    .createFailed = nullptr,
    .otherFailure = "Create timer axis catch error\r\n",
    .systemTextBox = "ERROR!! load Axis.dll failed",
    .release = ReleaseNeverFree};

// StoredText copies the failure text into the caller's lastError buffer and writes nothing to the
// debug output. The texts carry no line end because they are kept as plain messages, not log
// lines.
inline constexpr ModuleDescription kScriptUpdate{
    .library = "ScriptUpdate.dll",
    .exportName = "CreateScriptUpdateManager",
    .report = StoredText,
    .cannotLoad = "Can't load ScriptUpdate.dll",
    .noExport = "Can't GetProcAddress('CreateScriptUpdateManager')",
    .createFailed = "CreateScriptUpdateManager() error!",
    .otherFailure = "Unknown Error!",
    .start = ReleaseFirst,
    .success = CreateSuccess::ExportResult};

// The one StoredText entry here whose start is not ReleaseFirst. Its failure texts still go
// through lastError in the same way as those of kScriptUpdate.
inline constexpr ModuleDescription kEventServer{
    .library = "Event.dll",
    .exportName = "CreateEventServer",
    .report = StoredText,
    .cannotLoad = "Can't load Event.dll",
    .noExport = "Can't GetProcAddress('CreateEventServer')",
    .createFailed = "CreateEventServer() error!",
    .otherFailure = "Unknown Error!",
    .start = SucceedWhenHeld,
    .success = CreateSuccess::ExportResult};

// A false result logs createFailed and an exception logs otherFailure. Here the two log lines
// differ only by the exclamation mark, so keep it if the log is to tell the cases apart.
inline constexpr ModuleDescription kSkill{
    .library = "SkillClient.dll",
    .exportName = "CreateSkillManager",
    .report = DebugOutput,
    .cannotLoad = "Can not load SkillClient.dll",
    .noExport = "Can not GetProAddress('CreateSkillManager')",
    .createFailed = "CreateSkillManager() catch error!",
    .otherFailure = "CreateSkillManager() catch error\r\n",
    .release = ReleaseKeepLibrary};

// Each step has its own text: without BasicSys.dll the log gets the cannotLoad line, and with the
// library present but the export absent it gets the noExport line.
inline constexpr ModuleDescription kItemFactory{
    .library = "BasicSys.dll",
    .exportName = "CreateItemClassFactory",
    .report = DebugOutput,
    .cannotLoad = "Can not load BasicSys.dll",
    .noExport = "Can not GetProAddress('CreateItemClassFactory')",
    .createFailed = "CreateItemClassFactory() catch error!",
    .otherFailure = "CreateItemClassFactory() catch error\r\n",
    .start = ReleaseFirst};

// Besides the log line, each failure shows a box. A raised failure uses its own text as the body
// under the raisedTextBox caption; any other exception shows the system's error text under the
// systemTextBox caption. A missing ThingClient.dll thus gives the body "Can not load
// ThingClient.dll".
inline constexpr ModuleDescription kThingFactory{
    .library = "ThingClient.dll",
    .exportName = "CreateClientThingFactory",
    .report = DebugOutput,
    .cannotLoad = "Can not load ThingClient.dll",
    .noExport = "Can not GetProAddress('CreateClientThingFactory')",
    .createFailed = "CreateClientThingFactory() catch error!",
    .otherFailure = "CreateClientThingFactory() catch error\r\n",
    .raisedTextBox = "ERROR!! ThingClassFactory Create()!",
    .systemTextBox = "ThingClassFactory Create Error"};

// If the lookup of the export fails, the library is already loaded and RunModuleCreation leaves
// its handle with the caller, so a later attempt goes straight to the lookup.
inline constexpr ModuleDescription kColdTime{
    .library = "ColdTime.dll",
    .exportName = "CreateColdTimeSysObject",
    .report = StoredText,
    .cannotLoad = "Can't load ColdTime.dll",
    .noExport = "Can't GetProcAddress('CreateColdTimeSysObject')",
    .createFailed = "CreateColdTimeSysObject() error!",
    .otherFailure = "Unknown Error!",
    .start = ReleaseFirst,
    .success = CreateSuccess::ExportResult,
    .release = ReleaseKeepLibrary};

// The wording separates the two late failures: "call fail in function" means the creation call
// returned false, "catch error" means an exception came out of it.
inline constexpr ModuleDescription kSound{
    .library = "MMSystem.dll",
    .exportName = "CreateSound",
    .report = DebugOutput,
    .cannotLoad = "Can not load MMSystem.dll",
    .noExport = "Can not GetProcAddress('CreateSound')",
    .createFailed = "call fail in function : CreateSound()",
    .otherFailure = "CreateSound::Create() : catch error\r\n",
    .start = ReleaseFirst};

// A false result stores "CreatePKSystem() error!", while an exception stores only "Unknown
// Error!", which does not name the module. A caller that shows the latter has to supply the
// context itself.
inline constexpr ModuleDescription kPKSystem{
    .library = "PKClient.dll",
    .exportName = "CreatePKSystem",
    .report = StoredText,
    .cannotLoad = "Can't load PKClient.dll",
    .noExport = "Can't GetProcAddress('CreatePKSystem')",
    .createFailed = "CreatePKSystem() error!",
    .otherFailure = "Unknown Error!",
    .start = ReleaseFirst,
    .success = CreateSuccess::ExportResult};

// otherFailure has no "\r\n", unlike in the DebugOutput entries, because StoreText copies it as it
// stands and a line end would become part of the stored message.
inline constexpr ModuleDescription kStatusSys{
    .library = "StatusClient.dll",
    .exportName = "CreateStatusSysObject",
    .report = StoredText,
    .cannotLoad = "Can't load StatusClient.dll",
    .noExport = "Can't GetProcAddress('CreateStatusSysObject')",
    .createFailed = "CreateStatusSysObject() error!",
    .otherFailure = "Unknown Error!",
    .start = ReleaseFirst,
    .success = CreateSuccess::ExportResult,
    .release = ReleaseKeepLibrary};

// Shares its report, start, success and release rules with kColdTime, kStatusSys and kWorkSkill;
// only the names and the texts built on them differ.
inline constexpr ModuleDescription kEffectFactory{
    .library = "EffectClient.dll",
    .exportName = "CreateEffectFactory",
    .report = StoredText,
    .cannotLoad = "Can't load EffectClient.dll",
    .noExport = "Can't GetProcAddress('CreateEffectFactory')",
    .createFailed = "CreateEffectFactory() error!",
    .otherFailure = "Unknown Error!",
    .start = ReleaseFirst,
    .success = CreateSuccess::ExportResult,
    .release = ReleaseKeepLibrary};

// Both box captions are the same, so only the body tells the cases apart: one of this entry's own
// texts for a raised failure, the system's error text for any other exception.
inline constexpr ModuleDescription kMedicine{
    .library = "MedicineClient.dll",
    .exportName = "CreateMedicineClient",
    .report = DebugOutput,
    .cannotLoad = "Can not load MedicineClient.dll",
    .noExport = "Can not GetProAddress('CreateMedicineClient')",
    .createFailed = "CreateMedicineClient() catch error!",
    .otherFailure = "CreateMedicineClient() catch error\r\n",
    .raisedTextBox = "ERROR!! load MedicineClient.dll failed",
    .systemTextBox = "ERROR!! load MedicineClient.dll failed",
    .success = CreateSuccess::ExportResult,
    .release = FreeOnly};

// Its noExport text is the longest of the StoredText entries: 51 characters, so lastError needs 52
// bytes to hold it with its terminator. A shorter buffer gets a cut text, not an error.
inline constexpr ModuleDescription kWorkSkill{
    .library = "WorkSkillClient.dll",
    .exportName = "CreateWorkSkillSystemObject",
    .report = StoredText,
    .cannotLoad = "Can't load WorkSkillClient.dll",
    .noExport = "Can't GetProcAddress('CreateWorkSkillSystemObject')",
    .createFailed = "CreateWorkSkillSystemObject() error!",
    .otherFailure = "Unknown Error!",
    .start = ReleaseFirst,
    .success = CreateSuccess::ExportResult,
    .release = ReleaseKeepLibrary};

// The only entry that starts with FailWhenLoaded. Its otherFailure ends in "\r\n" while the other
// three texts do not, as DebugOutput requires.
inline constexpr ModuleDescription kKeywordFilter{
    .library = "KeywordFilter.dll",
    .exportName = "CreateKeywordFilter",
    .report = DebugOutput,
    .cannotLoad = "Cann't load KeywordFilter.dll!",
    .noExport = "Cann't get process CreateKeywordFilter!",
    .createFailed = "Create KeywordFilter error!",
    .otherFailure = "KeywordFilter unknow error!\r\n",
    .start = FailWhenLoaded,
    .success = CreateSuccess::ExportResult,
    .release = Never};

// Both late failures give the same log line: createFailed gets its "\r\n" from ReportRaised, and
// otherFailure already contains one. The log alone cannot show whether the call returned false or
// threw.
inline constexpr ModuleDescription kController{
    .library = "Controller.dll",
    .exportName = "dllCreateController",
    .report = DebugOutput,
    .cannotLoad = "Can not load Controller.dll",
    .noExport = "Can not GetProAddress('dllCreateController')",
    .createFailed = "dllCreateController() catch error",
    .otherFailure = "dllCreateController() catch error\r\n"};

// A false result from the creation call logs createFailed and also shows it as the body of a box
// captioned by raisedTextBox. The systemTextBox caption appears only for other exceptions.
inline constexpr ModuleDescription kGameModule{
    .library = "GameModule.dll",
    .exportName = "CreateGameModule",
    .report = DebugOutput,
    .cannotLoad = "Can not load GameModule.dll",
    .noExport = "Can not GetProAddress('CreateGameModule')",
    .createFailed = "CreateGameModule() catch error!",
    .otherFailure = "CreateGameModule() catch error\r\n",
    .raisedTextBox = "ERROR!! GameModule Create()!",
    .systemTextBox = "GameModule Create Error",
    .success = CreateSuccess::ExportResult,
    .release = FreeOnly};

// DebugOutput leaves lastError untouched, so a caller must not expect the reason for a failed chat
// creation there.
inline constexpr ModuleDescription kChat{
    .library = "ChatClient.dll",
    .exportName = "CreateChatClient",
    .report = DebugOutput,
    .cannotLoad = "Can not load ChatClient.dll",
    .noExport = "Can not GetProAddress('CreateChatClient')",
    .createFailed = "CreateChatClient() catch error!",
    .otherFailure = "CreateChatClient() catch error\r\n",
    .start = ReleaseFirst};

// The friend holder itself answers true at once only when all three interfaces are held.
inline constexpr ModuleDescription kFriend{
    .library = "FriendClient.dll",
    .exportName = "CreateFriendClient",
    .report = DebugOutput,
    .cannotLoad = "Can not load FriendClient.dll",
    .noExport = "Can not GetProAddress('CreateFriendClient')",
    .createFailed = "CreateFriendClient() catch error!",
    .otherFailure = "CreateFriendClient() catch error\r\n"};

// otherFailure is written exactly as it stands, so its "\r\n" has to stay in the text; without it
// the next log output would join this line.
inline constexpr ModuleDescription kTeam{
    .library = "TeamClient.dll",
    .exportName = "CreateTeamClient",
    .report = DebugOutput,
    .cannotLoad = "Can not load TeamClient.dll",
    .noExport = "Can not GetProAddress('CreateTeamClient')",
    .createFailed = "CreateTeamClient() catch error!",
    .otherFailure = "CreateTeamClient() catch error\r\n",
    .start = SucceedWhenHeld};

// createFailed must stay free of a line end, because ReportRaised adds one; a second would leave
// an empty line in the log.
inline constexpr ModuleDescription kInteract{
    .library = "InteractClient.dll",
    .exportName = "CreateInteractClient",
    .report = DebugOutput,
    .cannotLoad = "Can not load InteractClient.dll",
    .noExport = "Can not GetProAddress('CreateInteractClient')",
    .createFailed = "CreateInteractClient() catch error!",
    .otherFailure = "CreateInteractClient() catch error\r\n",
    .start = SucceedWhenHeld};

// Leaves release to the struct's default, as kPKSystem does, whereas kStatusSys has the same
// report, start and success but names ReleaseKeepLibrary.
inline constexpr ModuleDescription kContainer{
    .library = "ContainerClient.dll",
    .exportName = "CreateContainerMgr",
    .report = StoredText,
    .cannotLoad = "Can't load ContainerClient.dll",
    .noExport = "Can't GetProcAddress('CreateContainerMgr')",
    .createFailed = "CreateContainerMgr() error!",
    .otherFailure = "Unknown Error!",
    .start = ReleaseFirst,
    .success = CreateSuccess::ExportResult};

// The texts are separate literals, not built from library or exportName, so renaming either means
// changing the matching texts by hand.
inline constexpr ModuleDescription kNpcTrade{
    .library = "TradeClient.dll",
    .exportName = "CreateNpcTradeClient",
    .report = DebugOutput,
    .cannotLoad = "Can not load TradeClient.dll",
    .noExport = "Can not GetProAddress('CreateNpcTradeClient')",
    .createFailed = "CreateNpcTradeClient() catch error!",
    .otherFailure = "CreateNpcTradeClient() catch error\r\n",
    .start = SucceedWhenHeld};

// A false result logs "Failed!" and an exception logs "catch error", so the log line alone shows
// which of the two happened.
inline constexpr ModuleDescription kClan{
    .library = "ClanClient.dll",
    .exportName = "getClanClientInstance",
    .report = DebugOutput,
    .cannotLoad = "Load ClanClient.dll failed !",
    .noExport = "Not Find getClanClientInstance !",
    .createFailed = "getClanClientInstance() Failed!",
    .otherFailure = "getClanClientInstance() catch error\r\n",
    .start = SucceedWhenHeld};

// Having createFailed set is what turns a false creation result into a log line; with null, as in
// kMapView, the caller would get false and no text.
inline constexpr ModuleDescription kAccount{
    .library = "OrbitAccountClient.dll",
    .exportName = "CreateOrbitAccountClient",
    .report = DebugOutput,
    .cannotLoad = "Can not load OrbitAccountClient.dll",
    .noExport = "Can not GetProAddress('CreateOrbitAccountClient')",
    .createFailed = "CreateOrbitAccountClient() catch error!",
    .otherFailure = "CreateOrbitAccountClient() catch error\r\n",
    .start = SucceedWhenHeld};

// Only the load and lookup steps leave a message. A creation call that returns false is passed on
// without a text, and an exception writes the empty otherFailure, which adds nothing to the log.
inline constexpr ModuleDescription kMapView{
    .library = "MapView.dll",
    .exportName = "dllLoadMapView",
    .report = DebugOutput,
    .cannotLoad = "can not load MapView.dll",
    .noExport = "Can not GetProcAddress() : dllLoadMapView",
    .createFailed = nullptr,
    .otherFailure = "",
    .start = ReleaseFirst};

// Combines the release rule of kTimerAxis with the freeLibraryAtExit flag of kCrashDump, but
// unlike those two it logs a line when the creation call returns false.
inline constexpr ModuleDescription kFileSystem{
    .library = "FileSystem.dll",
    .exportName = "CreateFileSystem",
    .report = DebugOutput,
    .cannotLoad = "Can not load FileSystem.dll",
    .noExport = "Can not GetProcAddress('ProcCreateFileSystem')",
    .createFailed = "CreateFileSystem() catch error!",
    .otherFailure = "CreateFileSystem() catch error\r\n",
    .release = ReleaseNeverFree,
    .freeLibraryAtExit = true};

}  // namespace modules
