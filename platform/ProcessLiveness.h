#pragma once

// Process identity and liveness for the cross-instance registry. The registry
// only needs to know who it is and whether a process it recorded still runs.

namespace OrbekPlatform
{
/** The operating-system id of the calling process. Any thread. */
int currentProcessId();

/** True while the process with this id runs. A process that has ended but has
    not been reaped by its parent yet (a zombie) counts as gone: it will never
    run again, even though the kernel still knows its id. Any thread. */
bool isProcessRunning (int processId);
} // namespace OrbekPlatform
