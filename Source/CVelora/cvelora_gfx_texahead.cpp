// Decode-ahead of texture files (see cvelora_gfx_texahead.h).
#include "CVelora/cvelora_gfx_texahead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace
{
// One worker uses the core the main thread leaves while it starts the window and the GL
// context; a second helps where there are more cores. More would only compete with the GL
// driver's own threads.
unsigned WorkerCount()
{
    const unsigned tmp_uCores = std::thread::hardware_concurrency();
    return std::clamp(tmp_uCores > 1 ? tmp_uCores - 1 : 1u, 1u, 2u);
}

struct FileCloser
{
    void operator()(std::FILE* fp_pFile) const { std::fclose(fp_pFile); }
};
} // namespace

CTexDecodeAhead::~CTexDecodeAhead()
{
    {
        std::lock_guard<std::mutex> tmp_Lock(m_Mutex);
        m_bStopping = true;
        m_Jobs.remove_if([](const Job& fp_Job) { return fp_Job.m_State == JobState::Queued; });
    }
    m_JobQueued.notify_all();
    for (std::thread& tmp_Worker : m_Workers)
        tmp_Worker.join();
}

void CTexDecodeAhead::Queue(const std::string& fp_strID, const std::string& fp_strFile,
                            int fp_iOffset, int fp_iSize)
{
    if (fp_iOffset < 0 || fp_iSize <= 0)
        return;
    {
        std::lock_guard<std::mutex> tmp_Lock(m_Mutex);
        if (std::any_of(m_Jobs.begin(), m_Jobs.end(),
                        [&](const Job& fp_Job) { return fp_Job.m_strID == fp_strID; }))
            return;
        Job& tmp_Job = m_Jobs.emplace_back();
        tmp_Job.m_strID = fp_strID;
        tmp_Job.m_strFile = fp_strFile;
        tmp_Job.m_lOffset = fp_iOffset;
        tmp_Job.m_uSize = static_cast<size_t>(fp_iSize);
    }
    m_JobQueued.notify_one();
    try
    {
        while (m_Workers.size() < WorkerCount())
            m_Workers.emplace_back(&CTexDecodeAhead::Work, this);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the jobs wait, and the loader decodes them itself.
    }
}

bool CTexDecodeAhead::Take(const std::string& fp_strID, const void* fp_pData, size_t fp_uSize,
                           TexPicture& fp_Out)
{
    std::unique_lock<std::mutex> tmp_Lock(m_Mutex);
    auto tmp_It = std::find_if(m_Jobs.begin(), m_Jobs.end(),
                               [&](const Job& fp_Job) { return fp_Job.m_strID == fp_strID; });
    if (tmp_It == m_Jobs.end())
        return false;
    // A job not started is withdrawn: decoding it here is as quick as waiting for a worker.
    if (tmp_It->m_State != JobState::Queued)
        m_JobDone.wait(tmp_Lock, [&] { return tmp_It->m_State == JobState::Done; });
    const bool tmp_bTaken = tmp_It->m_State == JobState::Done && tmp_It->m_bDecoded &&
                            fp_pData != nullptr && tmp_It->m_Bytes.size() == fp_uSize &&
                            std::memcmp(tmp_It->m_Bytes.data(), fp_pData, fp_uSize) == 0;
    if (tmp_bTaken)
        fp_Out = std::move(tmp_It->m_Picture);
    m_Jobs.erase(tmp_It);
    return tmp_bTaken;
}

size_t CTexDecodeAhead::GetJobCount() const
{
    std::lock_guard<std::mutex> tmp_Lock(m_Mutex);
    return m_Jobs.size();
}

void CTexDecodeAhead::WaitUntilIdle()
{
    std::unique_lock<std::mutex> tmp_Lock(m_Mutex);
    m_JobDone.wait(tmp_Lock,
                   [&]
                   {
                       return m_Workers.empty() ||
                              std::all_of(m_Jobs.begin(), m_Jobs.end(),
                                          [](const Job& fp_Job)
                                          { return fp_Job.m_State == JobState::Done; });
                   });
}

void CTexDecodeAhead::Work()
{
    std::unique_lock<std::mutex> tmp_Lock(m_Mutex);
    for (;;)
    {
        if (m_bStopping)
            return;
        auto tmp_It =
            std::find_if(m_Jobs.begin(), m_Jobs.end(),
                         [](const Job& fp_Job) { return fp_Job.m_State == JobState::Queued; });
        if (tmp_It == m_Jobs.end())
        {
            m_JobQueued.wait(tmp_Lock);
            continue;
        }
        // A running job is only read by this worker and erased by nobody until it is done.
        tmp_It->m_State = JobState::Running;
        tmp_Lock.unlock();
        Run(*tmp_It);
        tmp_Lock.lock();
        tmp_It->m_State = JobState::Done;
        m_JobDone.notify_all();
    }
}

void CTexDecodeAhead::Run(Job& fp_Job)
{
    try
    {
        std::unique_ptr<std::FILE, FileCloser> tmp_pFile(
            std::fopen(fp_Job.m_strFile.c_str(), "rb"));
        if (!tmp_pFile || std::fseek(tmp_pFile.get(), fp_Job.m_lOffset, SEEK_SET) != 0)
            return;
        fp_Job.m_Bytes.resize(fp_Job.m_uSize);
        if (std::fread(fp_Job.m_Bytes.data(), 1, fp_Job.m_uSize, tmp_pFile.get()) != fp_Job.m_uSize)
            return;
        std::string tmp_strError; // the loader's own decoding reports failures, not this one
        fp_Job.m_bDecoded =
            TexReadPicture(fp_Job.m_Bytes.data(), fp_Job.m_uSize, fp_Job.m_Picture, tmp_strError);
    }
    catch (...)
    {
        fp_Job.m_bDecoded = false; // out of memory, say: the loader decodes it itself
    }
}
