// Decode-ahead of texture files: worker threads read and decode the image files of texture
// resources before they are loaded, so that decoding overlaps the start of the window, the GL
// context and the device. Loading itself stays on the main thread, in the same order, with the
// same checks and log lines: the texture loader takes the finished picture at its turn, or
// decodes the file itself when there is none. The workers touch nothing of the engine (no log,
// no checkpoints, no stores): only files, the decoder and this object's own state, under its lock.
#pragma once

#include "TexDecode/texdecode.h"

#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTexDecodeAhead
{
public:
    CTexDecodeAhead() = default;
    // Jobs not started are dropped; running ones finish; the workers are joined.
    ~CTexDecodeAhead();
    CTexDecodeAhead(const CTexDecodeAhead&) = delete;
    CTexDecodeAhead& operator=(const CTexDecodeAhead&) = delete;

    // Reads fp_iSize bytes at fp_iOffset of fp_strFile and decodes them on a worker, for the
    // texture fp_strID. A strID already waiting is not queued twice. Starts the workers on first
    // use.
    void Queue(const std::string& fp_strID, const std::string& fp_strFile, int fp_iOffset,
               int fp_iSize);

    // The picture decoded for fp_strID from exactly these bytes, moved into fp_Out: waits for a
    // job that is running. False when there is none to take: no job, a job not started yet (it is
    // withdrawn), a file that could not be read or decoded, or bytes other than the worker read.
    // Either way the job is gone afterwards, and the caller decodes the bytes itself, so that
    // its result and its failures are exactly those of decoding without a worker.
    bool Take(const std::string& fp_strID, const void* fp_pData, size_t fp_uSize,
              TexPicture& fp_Out);

    // Jobs queued, running, or finished and not taken.
    size_t GetJobCount() const;
    // Returns once every job queued so far is finished (tests use it to know what Take finds).
    void WaitUntilIdle();

private:
    enum class JobState
    {
        Queued,
        Running,
        Done
    };
    struct Job
    {
        std::string m_strID, m_strFile;
        long m_lOffset = 0;
        size_t m_uSize = 0;
        JobState m_State = JobState::Queued;
        bool m_bDecoded = false;
        std::vector<uint8_t> m_Bytes; // what was decoded, to compare with the loader's bytes
        TexPicture m_Picture;
    };

    void Work();
    static void Run(Job& fp_Job);

    mutable std::mutex m_Mutex;
    std::condition_variable m_JobQueued; // workers wait here
    std::condition_variable m_JobDone;   // Take waits here
    std::list<Job> m_Jobs;               // in queue order; a job stays put while it runs
    std::vector<std::thread> m_Workers;
    bool m_bStopping = false;
};
