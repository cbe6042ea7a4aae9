// Keeps the library non-empty until the store lands.
namespace kinetra::store { int storeVersion() { return 1; } }
