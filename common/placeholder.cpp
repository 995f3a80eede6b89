// Temporary translation unit so that the shared library is never empty.
namespace gs { int placeholder_unit = 0; }
