#pragma once

// Orders two file versions written "a.b.c.d", as the version resource gives
// them: 1 when a is newer, -1 when b is, 0 when they are the same. Missing
// parts count as 0. The copier and the install plan both decide with it.
int CompareVersions(const char* a, const char* b);
