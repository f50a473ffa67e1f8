// The process's limit on open files, which archives recovered side by side share: each holds its archive, its
// outputs and the files decoded ahead of the writing.
#pragma once

namespace zr::recover {

class OpenFileLimit {
public:
    // Raises the soft limit to the hard one, once per process; returns the soft limit now in force.
    static int Raise();
    // Files this process has open now.
    static int InUse();
    // How many archives can run side by side within the limit (at most jobs, at least 1), sharing cores; sets
    // threads to the threads each decodes on, fewer than its share for a lone archive that would not fit either.
    static int FitJobs(int jobs, int cores, int& threads);
};

} // namespace zr::recover
