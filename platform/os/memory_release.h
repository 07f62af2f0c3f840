#pragma once
// Hands the pages of freed heap memory back to the system. A screen's output leaves freed
// buffers behind (the coded text, the file read whole); while the door then sleeps at a prompt,
// often for minutes, on a BBS with hundreds of nodes, they need not stay resident.
namespace zorvane {

/// Gives back every whole free page of the heap; what is in use stays where it is.
void ReleaseFreeMemory();

}  // namespace zorvane
