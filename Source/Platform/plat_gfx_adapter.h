// Adapter of the platform graphics device (internal to plat_gfx): the GL probe that decides
// between the GL device and the null device, the adapter's identity, display modes, capabilities
// and format checks, with the test hook's replacements applied.
#pragma once

#include "Platform/plat_gfx.h"

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

namespace platgfx
{
// What the test hook replaces in the next adapter; null for the real adapter.
extern const PlatGfxTestAdapter* g_pTestAdapter;
// Keeps the reason of a failure for PlatGfxGetLastError and writes it to standard error.
void SetLastError(const std::string& fp_strText);

bool IsTextureFormat(uint32_t fp_uiFormat);
bool IsDisplayFormat(uint32_t fp_uiFormat);
// Asks SDL for an OpenGL 3.3 core, double-buffered context on the next context creation.
void SetCoreContextAttributes();

class CGfxAdapter final : public PlatGfx
{
public:
    bool Init();
    bool IsNull() const override { return m_bNull; }
    PlatResult GetAdapterIdentifier(PlatAdapterIdentifier& fp_Id) override
    {
        fp_Id = m_Identifier;
        return PLAT_OK;
    }
    PlatResult GetAdapterDisplayMode(PlatDisplayMode& fp_Mode) override
    {
        fp_Mode = m_Desktop;
        return PLAT_OK;
    }
    uint32_t GetAdapterModeCount() override { return static_cast<uint32_t>(m_Modes.size()); }
    PlatResult EnumAdapterModes(uint32_t fp_uiMode, PlatDisplayMode& fp_Mode) override
    {
        if (fp_uiMode >= m_Modes.size())
            return PLATERR_INVALIDCALL;
        fp_Mode = m_Modes[fp_uiMode];
        return PLAT_OK;
    }
    PlatResult CheckDeviceFormat(uint32_t fp_uiAdapterFormat, uint32_t fp_uiCheckFormat) override
    {
        if (!IsDisplayFormat(fp_uiAdapterFormat))
            return PLATERR_INVALIDCALL;
        if (!IsTextureFormat(fp_uiCheckFormat) || m_Unusable.count(fp_uiCheckFormat) != 0)
            return PLATERR_NOTAVAILABLE;
        return PLAT_OK;
    }
    PlatResult GetDeviceCaps(PlatCaps& fp_Caps) override
    {
        fp_Caps = m_Caps;
        return PLAT_OK;
    }
    PlatResult CreateDevice(PlatWindow* fp_pWindow, const PlatPresentParams& fp_Params,
                            PlatGfxDevice** fp_ppDevice) override;

    bool IsUsable(uint32_t fp_uiFormat) const
    {
        return IsTextureFormat(fp_uiFormat) && m_Unusable.count(fp_uiFormat) == 0;
    }
    uint32_t GetMaxTextureSize() const { return m_Caps.m_uiMaxTextureWidth; }
    uint32_t GetRefreshRate() const { return m_Desktop.m_uiRefreshRate; }

private:
    ~CGfxAdapter() override;
    // The probe's context, handed to the first device (null once taken or without GL).
    SDL_GLContext TakeSpareContext();
    // Deletes the probe's context if still held, and its window.
    void ReleaseSpareContext();

    bool m_bVideoStarted = false;
    bool m_bNull = true;
    PlatAdapterIdentifier m_Identifier;
    PlatDisplayMode m_Desktop;
    std::vector<PlatDisplayMode> m_Modes;
    std::set<uint32_t> m_Unusable;
    PlatCaps m_Caps;
    SDL_Window* m_pSpareWindow = nullptr;
    SDL_GLContext m_SpareContext = nullptr;
};
} // namespace platgfx
