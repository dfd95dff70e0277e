// A library without any export, standing in for a module whose creation export is missing.
namespace {
[[maybe_unused]] int g_nothing = 0;
}  // namespace
