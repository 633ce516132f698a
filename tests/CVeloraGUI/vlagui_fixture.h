// The GUI test fixture: an engine on the null graphics device (800 x 600) with resources from a
// DATA folder the test writes, scripts started and one GUI manager; frames driven by hand with
// a chosen frame time and mouse and keyboard state written straight into the input block.
#pragma once

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_element.h"
#include "CVeloraGUI/vlagui_main.h"
#include "test_support.h"

#include <string>

class GUITest : public TempDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes DATA/fp_strName (folders made as needed). Call before Start.
    void WriteData(const std::string& fp_strName, const std::string& fp_strBytes);
    // A respack descriptor DATA/fp_strPack.xml holding one resource.
    void AddResource(const std::string& fp_strID, const std::string& fp_strTypeID,
                     const std::string& fp_strFile, const std::string& fp_strBytes,
                     int fp_iTag = 1);
    // Starts resources, graphics (null device unless fp_bRealGL), scripts and the GUI manager.
    void Start(bool fp_bRealGL = false);
    // Runs a script chunk (its globals stay).
    void RunLua(const std::string& fp_strCode);
    // Loads a GUI data document given as text.
    void LoadGUI(const std::string& fp_strXML);

    // One frame of fp_fSeconds: the input of the last frame becomes the previous state, then the
    // GUI update runs.
    void Frame(float fp_fSeconds = 0.02f);
    void SetMouse(int fp_iX, int fp_iY);
    void SetButton(int fp_iButton, bool fp_bDown);
    void SetKey(int fp_iKey, bool fp_bDown);
    void SetMouseDelta(int fp_iDX, int fp_iDY, int fp_iWheel = 0);

    CGUIElement* Element(const std::string& fp_strID) const;
    std::string TakeLog(); // the log so far; the file is emptied

    CVelora* m_pVLA = nullptr;
    CVeloraGUI* m_pGUI = nullptr;
    int m_iPackCount = 0;
};

// Runs fp_Body and returns the description of the engine error it raised ("" when none).
template <typename F> std::string ErrorOf(F fp_Body)
{
    try
    {
        fp_Body();
    }
    catch (const CEHSException& e)
    {
        return e.m_strDesc;
    }
    return "";
}

// The same with the error's type.
template <typename F> int ErrorTypeOf(F fp_Body)
{
    try
    {
        fp_Body();
    }
    catch (const CEHSException& e)
    {
        return e.m_iType;
    }
    return 0;
}
