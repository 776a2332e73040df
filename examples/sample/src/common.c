/* The sample package's shared file: a library that other programs of the
   same maker would use too. */
CONTROL_EXPORT int SampleCommonVersion(void) { return 100; }
