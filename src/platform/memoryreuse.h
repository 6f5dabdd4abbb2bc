#pragma once

// A batch allocates and frees the same few large buffers (a decoded photo,
// its coefficients) once per photo. glibc hands every block above 32 MB
// straight back to the kernel, so each photo paid again for fresh, zeroed
// pages: a third of a 24-megapixel JPEG job went into page faults. After this
// call freed memory stays in the process for the next photo, on the batch's
// worker threads too; the peak stays what the photos in hand need.
void keepFreedMemoryForReuse();
