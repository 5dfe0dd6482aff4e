// What both programs' --version says after its first line, as help2man reads it.
#pragma once

// Tessaro's own code may be used under any later GPL; the built programs, linked with libUEMF,
// under version 2 only.
inline constexpr const char* LicenseNotice =
    "Copyright (C) 2026 The Tessaro authors.\n"
    "License GPL-2.0-or-later for Tessaro's own code; as built, linked with the GPL-2.0-only\n"
    "libUEMF, the program is licensed under GPL version 2\n"
    "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
