#include "HugePageHeap.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

void RestartWithHugePageHeap(char* argv[]) {
  static const std::string kTunable = "glibc.malloc.hugetlb";
  // A program with raised privileges has its tunables filtered: it would start itself forever.
  if (getauxval(AT_SECURE) != 0) return;
  // Under valgrind the restarted program would run outside it.
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload && std::string(preload).find("vgpreload") != std::string::npos) return;
  const char* given = std::getenv("GLIBC_TUNABLES");
  const std::string before = given ? given : "";
  if (before.find(kTunable) != std::string::npos) return;
  const std::string value = (before.empty() ? "" : before + ":") + kTunable + "=1";
  // The program's own file, not /proc/self/exe, whose name the restarted process would carry.
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  self[length] = '\0';
  if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
  execv(self, argv);
  // Not started again (no /proc, say): the environment is put back for the programs we start.
  if (given)
    setenv("GLIBC_TUNABLES", before.c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
}
