/* The sample package's control: its self-registration entry points succeed. */
#include <stdint.h>

CONTROL_EXPORT int32_t DllRegisterServer(void) { return 0; }

CONTROL_EXPORT int32_t DllUnregisterServer(void) { return 0; }
