// The GUI test fixture (see vlagui_fixture.h).
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Runs the base set-up first, then clears any quit request an earlier test left, makes the DATA
// folder and creates the engine; the GUI manager is created only by Start.
void GUITest::SetUp()
{
    TempDirTest::SetUp();
    ResetQuitRequest();
    std::filesystem::create_directories("DATA");
    m_pVLA = new CVelora;
}

void GUITest::TearDown()
{
    // The GUI manager goes before the engine it runs on; if a test already deleted it and set the
    // pointer to null, this delete does nothing.
    delete m_pGUI;
    m_pGUI = nullptr;
    delete m_pVLA;
    m_pVLA = nullptr;
    TempDirTest::TearDown();
}

void GUITest::WriteData(const std::string& fp_strName, const std::string& fp_strBytes)
{
    const std::filesystem::path tmp_Path = std::filesystem::path("DATA") / fp_strName;
    std::filesystem::create_directories(tmp_Path.parent_path());
    WriteFile(tmp_Path.string(), fp_strBytes);
}

void GUITest::AddResource(const std::string& fp_strID, const std::string& fp_strTypeID,
                          const std::string& fp_strFile, const std::string& fp_strBytes,
                          int fp_iTag)
{
    // Resource files live in a folder of their own: every *.xml in DATA/ is a descriptor.
    WriteData("files/" + fp_strFile, fp_strBytes);
    WriteData("pack" + std::to_string(m_iPackCount++) + ".xml",
              "<respack><res id=\"" + fp_strID + "\" typeid=\"" + fp_strTypeID +
                  "\" filename=\"files/" + fp_strFile + "\" tag=\"" + std::to_string(fp_iTag) +
                  "\"/></respack>");
}

void GUITest::Start(bool fp_bRealGL)
{
    // The video driver is chosen through SDL_VIDEODRIVER before graphics start: dummy unless real
    // GL is asked for.
    if (fp_bRealGL)
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    try
    {
        // Start order is resources, graphics at 800 x 600, scripts, then the GUI manager; on an
        // engine error FAIL returns from Start, so the frame time below is not set.
        m_pVLA->InitResourcesSubsystem();
        m_pVLA->GfxPreinit(800, 600);
        m_pVLA->GfxInit(3, true);
        m_pVLA->InitScriptsSubsystem();
        m_pGUI = new CVeloraGUI();
    }
    catch (const CEHSException& e)
    {
        FAIL() << "start-up failed: " << e.m_strDesc;
    }
    m_pVLA->m_fDeltaSeconds = 0.02f;
}

void GUITest::RunLua(const std::string& fp_strCode)
{
    m_pVLA->LoadScriptFromBuffer(fp_strCode.data(), fp_strCode.size(), "test");
}

void GUITest::LoadGUI(const std::string& fp_strXML)
{
    RESLOAD_GUIData(reinterpret_cast<const uint8_t*>(fp_strXML.data()),
                    static_cast<int>(fp_strXML.size()), "test", 0, 0, 0, 0);
}

void GUITest::Frame(float fp_fSeconds)
{
    // Set before Update so that timed work inside it, such as delayed commands, counts this
    // frame's time.
    m_pVLA->m_fDeltaSeconds = fp_fSeconds;
    m_pGUI->Update();
    // What this frame saw becomes the previous state of the next one; movement is per frame.
    std::memcpy(m_pVLA->m_aInpPrevKeyState, m_pVLA->m_aInpKeyState, sizeof(m_pVLA->m_aInpKeyState));
    m_pVLA->m_InpPrevMouseState = m_pVLA->m_InpMouseState;
    // Zeroed after the copy, so a SetMouse or SetMouseDelta moves the mouse for one frame only.
    m_pVLA->m_InpMouseState.lX = 0;
    m_pVLA->m_InpMouseState.lY = 0;
    m_pVLA->m_InpMouseState.lZ = 0;
    m_pVLA->m_iInpPrevCursorX = m_pVLA->m_iInpCursorX;
    m_pVLA->m_iInpPrevCursorY = m_pVLA->m_iInpCursorY;
}

void GUITest::SetMouse(int fp_iX, int fp_iY)
{
    // The delta is the distance from the current cursor, so moving from 100,50 to 130,40 gives 30,
    // -10; with two calls before one frame, only the second move is left as the delta.
    m_pVLA->m_InpMouseState.lX = fp_iX - m_pVLA->m_iInpCursorX;
    m_pVLA->m_InpMouseState.lY = fp_iY - m_pVLA->m_iInpCursorY;
    m_pVLA->m_iInpCursorX = fp_iX;
    m_pVLA->m_iInpCursorY = fp_iY;
}

void GUITest::SetButton(int fp_iButton, bool fp_bDown)
{
    // Buttons are numbered from 1, so button 1 is rgbButtons[0].
    m_pVLA->m_InpMouseState.rgbButtons[fp_iButton - 1] = fp_bDown ? 0x80 : 0;
}

void GUITest::SetKey(int fp_iKey, bool fp_bDown)
{
    m_pVLA->m_aInpKeyState[fp_iKey & 0xFF] = fp_bDown ? 0x80 : 0;
}

void GUITest::SetMouseDelta(int fp_iDX, int fp_iDY, int fp_iWheel)
{
    // Sets the deltas as given and leaves the cursor position where it was.
    m_pVLA->m_InpMouseState.lX = fp_iDX;
    m_pVLA->m_InpMouseState.lY = fp_iDY;
    m_pVLA->m_InpMouseState.lZ = fp_iWheel;
}

CGUIElement* GUITest::Element(const std::string& fp_strID) const
{
    return m_pGUI->GetElement(m_pGUI->GetElementID(fp_strID));
}

std::string GUITest::TakeLog()
{
    // Removing the file means the next call returns only what is logged after this one.
    std::string tmp_strLog = ReadFile("gamelog.txt");
    std::remove("gamelog.txt");
    return tmp_strLog;
}
