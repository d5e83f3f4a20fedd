#pragma once

// Installed drivers are plugins (shared libraries) that register their device
// providers when they are loaded. The core loads them the first time a program
// opens a device name that no provider serves, as a system loads an installed
// driver, so that no program has to know which module serves its devices.
namespace platform {

// Loads, once per process, every plugin ("*.so") in the program folder's
// "drivers" subfolder and in the folder named by SORVENTA_DRIVER_DIR. Safe to call
// from any thread; later calls return at once.
void loadInstalledDrivers();

} // namespace platform
