#pragma once

// A command's large temporaries (a long division's residues and remainder,
// a gcd's images: tens of megabytes) are freed when it ends. The C
// library's allocator hands the top of its heap back to the system once a
// few times its largest freed block lies free there, and maps larger blocks
// afresh each time, so that the next command faults the same pages in again:
// 9000 faults, a sixth of a 90 ms division of 10^6 by 5·10^5 terms, a third
// of a gcd of degree 10^5. keepFreedMemory asks it to serve every block
// below 32 MiB from its heap and to keep up to 256 MiB freed there for the
// next command. Once, before the first computation; a no-op where the
// allocator has no such settings.
void keepFreedMemory();
