// A large document is hundreds of megabytes of small vertex arrays. On 4 KB pages, opening one
// spends about a third of its time in the kernel handing out pages; glibc's allocator backs its
// heap with huge pages only when its tunable says so before the program starts.
#pragma once

// Starts this program again, with the same arguments, with the allocator's huge-page tunable
// added to GLIBC_TUNABLES. Returns when the tunable is named there already (the user's choice, or
// this is the restarted program), or when the program cannot be started again: it then runs on
// as it is. GLIBC_TUNABLES=glibc.malloc.hugetlb=0 starts it on small pages, without a restart.
void RestartWithHugePageHeap(char* argv[]);
