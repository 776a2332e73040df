#pragma once

// The names an installation gives its own files, and the show command its
// programs, documents and shortcuts are opened with.

// The uninstaller: the installer's own program, copied into the Windows
// folder, where one copy serves every installation.
inline constexpr char kUninstallerName[] = "_tavrinuninst0644.exe";
// The uninstall record in the installation folder ("~n" goes before its dot
// when the name is taken); its working copy is this name and ".tmp" in the
// Windows folder.
inline constexpr char kRecordName[] = "_tavrinuninst0644.dat";
// SW_SHOW: the window is shown in its current size and place.
inline constexpr int kShowCommand = 5;
