// The error record, the fault table, the report file "ehslog.txt" and the top-level handler.
#include "CVelora/cvelora_ehs.h"

#include "CVelora/cvelora.h"
#include "Platform/plat_sys.h"

#include <exception>
#include <string>

// Both strings are taken by value and moved into the record.
CEHSException::CEHSException(int fp_iType, int fp_iCode, std::string fp_strDesc,
                             std::string fp_strFile, int fp_iLine)
    : m_iType(fp_iType), m_iCode(fp_iCode), m_strDesc(std::move(fp_strDesc)),
      m_strFile(std::move(fp_strFile)), m_iLine(fp_iLine)
{
}

const char* CEHSException::GetTypeName() const
{
    switch (m_iType)
    {
    case EHS_UNKNOWN:
        return "Unknown.";
    case EHS_GENERAL:
        return "General.";
    case EHS_GAME:
        return "Game.";
    case EHS_WIN32:
        return "Win32.";
    case EHS_LUA:
        return "Lua.";
    case EHS_LUAGLUE:
        return "Lua glue function.";
    case EHS_INSCRIPT:
        return "In-script.";
    default:
        // Covers any type value outside the listed kinds.
        return "Undefined type!";
    }
}

void CEHSException::WriteEHSLog() const
{
    // The date and time are those of the writing, not of the throw.
    const PlatLocalTime tmp_Now = PlatGetLocalTime();
    // The three leading newlines set each report apart from earlier ones in the same file.
    std::string tmp_strOut = "\n\n\n";
    tmp_strOut += "Date: " + std::to_string(tmp_Now.day) + "." + std::to_string(tmp_Now.month) +
                  "." + std::to_string(tmp_Now.year) + "\n";
    tmp_strOut +=
        "Time: " + std::to_string(tmp_Now.hour) + ":" + std::to_string(tmp_Now.minute) + "\n";
    tmp_strOut += std::string("Exception type: ") + GetTypeName() + "\n";
    tmp_strOut += "Exception code: " + std::to_string(m_iCode) + "\n";
    tmp_strOut += "Exception desc: " + m_strDesc + "\n";
    tmp_strOut += "File: " + m_strFile + "\n";
    tmp_strOut += "Line: " + std::to_string(m_iLine) + "\n";
    tmp_strOut += "Last checkpoint:\n";
    // The checkpoint values are the latest ones recorded anywhere, not necessarily near the throw.
    tmp_strOut += "   FileID: " + std::to_string(GetCheckpointFileID()) + "\n";
    tmp_strOut += "   Line:   " + std::to_string(GetCheckpointLine()) + "\n";
    // The block is appended, so reports from earlier failures stay in the file.
    VLAAppendToFile("ehslog.txt", tmp_strOut);
}

void ThrowGeneral(const std::string& fp_strDesc, int fp_iCode, std::source_location fp_Loc)
{
    // The file name and line come from fp_Loc, not from this function.
    throw CEHSException(EHS_GENERAL, fp_iCode, fp_strDesc, fp_Loc.file_name(),
                        static_cast<int>(fp_Loc.line()));
}

void ThrowGame(const std::string& fp_strDesc, int fp_iCode, std::source_location fp_Loc)
{
    throw CEHSException(EHS_GAME, fp_iCode, fp_strDesc, fp_Loc.file_name(),
                        static_cast<int>(fp_Loc.line()));
}

void EHSAssert(bool fp_bCondition, const char* fp_pszDesc, std::source_location fp_Loc)
{
    if (!fp_bCondition)
        ThrowGeneral(fp_pszDesc, 0, fp_Loc);
}

namespace
{
struct FaultText
{
    uint32_t m_uiCode;
    const char* m_pszText;
};

// Maps structured fault codes to their report text. A code that is not listed gets no text here.
constexpr FaultText kFaultTable[] = {
    {0x80000002, "Data type misalingment."},
    {0x80000003, "Breakpoint."},
    {0x80000004, "A trace trap or other single-instruction mechanism signaled that one "
                 "instruction has been executed."},
    {0xC0000005, "Access violation."},
    {0xC0000006, "Page error."},
    {0xC000001D, "Illegal instruction."},
    {0xC0000025, "Noncontinuable exception ignored."},
    {0xC0000026, "Invalid disposition."},
    {0xC000008C, "Array bounds exceeded."},
    {0xC000008D, "Denormal operand (float)."},
    {0xC000008E, "Divide by zero (float)."},
    {0xC000008F, "Inexact result (float)."},
    {0xC0000090, "Invalid operation (float)."},
    {0xC0000091, "Overflow (float)."},
    {0xC0000092, "Stack overflow or underflow (float)."},
    {0xC0000093, "Underflow (float)."},
    {0xC0000094, "Divide by zero (int)."},
    {0xC0000095, "Overflow (int)."},
    {0xC0000096, "The thread tried to execute an instruction whose operation is not allowed in "
                 "the current machine mode."},
    {0xC00000FD, "Stack overflow."},
};
} // namespace

void TranslateStructuredException(unsigned int fp_uiCode)
{
    // An unlisted code returns without throwing, and the caller then raises CStructuredException
    // for it.
    for (const FaultText& tmp_Row : kFaultTable)
        if (tmp_Row.m_uiCode == fp_uiCode)
            throw CEHSException(EHS_WIN32, static_cast<int>(fp_uiCode), tmp_Row.m_pszText, "", 0);
}

namespace
{
// Name of the script function called last; empty while no script has run.
std::string LastCalledLuaFunctionName()
{
    const CVelora* tmp_pVLA = GetEngine();
    // The engine may already be deleted when a report is written, so a null engine gives an empty
    // name.
    return tmp_pVLA != nullptr ? tmp_pVLA->GetLastCalledLuaFunctionName() : std::string();
}

void WriteFatalReport(const CEHSException& fp_Error)
{
    fp_Error.WriteEHSLog();
    VLALogAddEmptyLines(2);
    VLALogAddSeparator(3);
    VLALogAddEntry("Fatal error!", 6);
    VLALogAddEntry(std::string("Error type: ") + fp_Error.GetTypeName(), 6);
    VLALogAddEntry("Error code: " + std::to_string(fp_Error.m_iCode), 6);
    VLALogAddEntry("Error desc: " + fp_Error.m_strDesc, 6);
    VLALogAddEntry("Error location: ", 6);
    if (fp_Error.m_iType == EHS_WIN32)
    {
        VLALogAddEntry("   FileID: " + std::to_string(GetCheckpointFileID()), 6);
        VLALogAddEntry("   Line: " + std::to_string(GetCheckpointLine()), 6);
    }
    else
    {
        VLALogAddEntry("   File: " + fp_Error.m_strFile, 6);
        VLALogAddEntry("   Line: " + std::to_string(fp_Error.m_iLine), 6);
    }
    VLALogAddEntry("Last called Lua function name: " + LastCalledLuaFunctionName(), 6);
    VLALogAddSeparator(3);
    VLALogAddEmptyLines(2);
}

// Carries the body into PlatRunProtected through its void pointer argument, and the caught
// exception back out of it.
struct ProtectedCall
{
    const std::function<void()>* m_pBody;
    std::exception_ptr m_Error;
};

void RunBody(void* fp_pData)
{
    auto* tmp_pCall = static_cast<ProtectedCall*>(fp_pData);
    // Errors are carried out of the protected frame rather than unwound through it.
    try
    {
        (*tmp_pCall->m_pBody)();
    }
    catch (...)
    {
        tmp_pCall->m_Error = std::current_exception();
    }
}
} // namespace

void ReportFatalErrorRecord(const std::exception_ptr& fp_Error)
{
    try
    {
        // Rethrowing lets the catch clauses choose the handling by type. Only a CEHSException also
        // reaches ehslog.txt; text and unknown errors get a single log line.
        std::rethrow_exception(fp_Error);
    }
    catch (const CEHSException& e)
    {
        WriteFatalReport(e);
    }
    catch (const char* tmp_pszText)
    {
        VLALogAddEntry(tmp_pszText, 6);
    }
    catch (...)
    {
        VLALogAddEntry("EXCEPTION OF UNKNOWN TYPE!", 6);
    }
}

void ReportFatalError(const std::function<void()>& fp_Body)
{
    ProtectedCall tmp_Call{&fp_Body, nullptr};
    // Runs the body under the platform's fault protection. A nonzero result is the code of a fault
    // that stopped it.
    const uint32_t tmp_uiFault = PlatRunProtected(RunBody, &tmp_Call);
    std::exception_ptr tmp_Error = tmp_Call.m_Error;
    // A caught C++ exception takes precedence over the fault code, which is turned into an error
    // record only when no exception was caught.
    if (!tmp_Error && tmp_uiFault != 0)
    {
        try
        {
            TranslateStructuredException(tmp_uiFault);
            throw CStructuredException{tmp_uiFault};
        }
        catch (...)
        {
            tmp_Error = std::current_exception();
        }
    }
    if (!tmp_Error)
        return;
    // After a fault, the report and the teardown run under a time limit of kFaultShutdownSeconds;
    // the second call with 0 follows once they are done.
    if (tmp_uiFault != 0)
        PlatLimitFaultShutdown(kFaultShutdownSeconds);
    ReportFatalErrorRecord(tmp_Error);
    FatalShutdown();
    if (tmp_uiFault != 0)
        PlatLimitFaultShutdown(0);
}

void FatalShutdown()
{
    // Setting the flag first makes Shutdown run the termination callback. The delete then runs the
    // destructor, which clears the engine pointer, so GetEngine returns null afterwards. Without
    // an engine, nothing is done.
    if (CVelora* tmp_pVLA = GetEngine())
    {
        tmp_pVLA->m_bFatalShutdown = true;
        delete tmp_pVLA;
    }
}
