// Device of the platform graphics layer (internal to plat_gfx): the Direct3D-8-shaped
// bookkeeping (states, bindings, references, scene and loss rules, counters) and, unless it is the
// null device, its mirror in OpenGL 3.3 core: an off-screen colour buffer the size of the back
// buffer, presented to the window scaled and through the gamma ramp.
#pragma once

#include "Platform/plat_gfx_adapter.h"
#include "Platform/plat_gfx_program.h"
#include "Platform/plat_gfx_resources.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platgfx
{
class CGfxDevice final : public PlatGfxDevice
{
public:
    CGfxDevice(CGfxAdapter* fp_pAdapter, const PlatPresentParams& fp_Params);
    // Makes fp_Context (an unused context of the same attributes, owned from here on) current
    // with the window, or creates a context when there is none or it cannot be used.
    bool InitGL(SDL_Window* fp_pWindow, SDL_GLContext fp_Context);
    bool IsGL() const { return m_Context != nullptr; }
    // GL_RGB565 is core only from GL 4.1 (or with ARB_ES2_compatibility): a strict 3.3 driver
    // need not take it, and then 16-bit colour is kept in 8-bit storage, quantised.
    bool HasRGB565Storage() const { return m_bRGB565Storage; }

    PlatResult TestCooperativeLevel() override { return m_iLostState; }
    PlatResult Reset(const PlatPresentParams& fp_Params) override;

    PlatResult CreateIndexBuffer(uint32_t fp_uiLength, uint32_t, uint32_t fp_uiFormat,
                                 uint32_t fp_uiPool, PlatIndexBuffer** fp_ppBuffer) override;
    PlatResult CreateVertexBuffer(uint32_t fp_uiLength, uint32_t, uint32_t, uint32_t fp_uiPool,
                                  PlatVertexBuffer** fp_ppBuffer) override;
    PlatResult CreateTexture(uint32_t fp_uiWidth, uint32_t fp_uiHeight, uint32_t fp_uiLevels,
                             uint32_t, uint32_t fp_uiFormat, uint32_t fp_uiPool,
                             PlatTexture** fp_ppTexture) override;
    PlatResult CreateImageSurface(uint32_t fp_uiWidth, uint32_t fp_uiHeight, uint32_t fp_uiFormat,
                                  PlatSurface** fp_ppSurface) override;

    PlatResult SetIndices(PlatIndexBuffer* fp_pBuffer, uint32_t fp_uiBaseVertex) override;
    PlatResult SetStreamSource(uint32_t fp_uiStream, PlatVertexBuffer* fp_pBuffer,
                               uint32_t fp_uiStride) override;
    PlatResult SetVertexShader(uint32_t fp_uiFVF) override
    {
        m_uiFVF = fp_uiFVF;
        return fp_uiFVF == PLATFVF_VLAVERTEX ? PLAT_OK : PLATERR_INVALIDCALL;
    }
    PlatResult SetRenderState(uint32_t fp_uiState, uint32_t fp_uiValue) override;
    PlatResult GetRenderState(uint32_t fp_uiState, uint32_t& fp_uiValue) override
    {
        if (fp_uiState >= PLAT_RENDERSTATE_COUNT)
            return PLATERR_INVALIDCALL;
        fp_uiValue = m_RS[fp_uiState];
        return PLAT_OK;
    }
    PlatResult SetTextureStageState(uint32_t fp_uiStage, uint32_t fp_uiType,
                                    uint32_t fp_uiValue) override;
    PlatResult GetTextureStageState(uint32_t fp_uiStage, uint32_t fp_uiType,
                                    uint32_t& fp_uiValue) override
    {
        if (fp_uiStage >= PLAT_MAX_STAGES || fp_uiType >= PLAT_TSS_COUNT)
            return PLATERR_INVALIDCALL;
        fp_uiValue = m_TSS[fp_uiStage][fp_uiType];
        return PLAT_OK;
    }
    PlatResult SetTexture(uint32_t fp_uiStage, PlatTexture* fp_pTexture) override;
    PlatTexture* GetTexture(uint32_t fp_uiStage) override
    {
        return fp_uiStage < PLAT_MAX_STAGES ? m_pTextures[fp_uiStage] : nullptr;
    }

    PlatResult BeginScene() override
    {
        if (m_bInScene)
            return PLATERR_INVALIDCALL;
        m_bInScene = true;
        return PLAT_OK;
    }
    PlatResult EndScene() override
    {
        if (!m_bInScene)
            return PLATERR_INVALIDCALL;
        m_bInScene = false;
        return PLAT_OK;
    }
    PlatResult DrawIndexedPrimitive(uint32_t fp_uiType, uint32_t fp_uiMinIndex,
                                    uint32_t fp_uiNumVertices, uint32_t fp_uiStartIndex,
                                    uint32_t fp_uiPrimCount) override;
    PlatResult Clear(uint32_t fp_uiFlags, uint32_t fp_uiColor, float, uint32_t) override;
    PlatResult Present() override;
    PlatResult SetViewport(const PlatViewport& fp_Viewport) override;
    PlatResult GetViewport(PlatViewport& fp_Viewport) override
    {
        fp_Viewport = m_Viewport;
        return PLAT_OK;
    }
    void SetGammaRamp(uint32_t, const PlatGammaRamp& fp_Ramp) override;
    void GetGammaRamp(PlatGammaRamp& fp_Ramp) override { fp_Ramp = m_Gamma; }
    bool ShowCursor(bool fp_bShow) override
    {
        bool tmp_bOld = m_bCursorShown;
        m_bCursorShown = fp_bShow;
        return tmp_bOld;
    }
    PlatResult GetFrontBuffer(PlatSurface* fp_pSurface) override;

    const PlatGfxCounters& GetCounters() const override { return m_Counters; }
    void ResetCounters() override { m_Counters = PlatGfxCounters{}; }

    // Resource bookkeeping
    void AddResource(CResource* fp_pRes, uint32_t fp_uiPool)
    {
        m_Resources.insert(fp_pRes);
        if (fp_uiPool == PLATPOOL_DEFAULT)
            ++m_iDefaultPoolObjects;
    }
    void RemoveResource(CResource* fp_pRes, uint32_t fp_uiPool)
    {
        m_Resources.erase(fp_pRes);
        if (fp_uiPool == PLATPOOL_DEFAULT)
            --m_iDefaultPoolObjects;
    }
    // GL reuses deleted names: forget a deleted buffer so a new one of that name is attached.
    void ForgetBuffer(GLuint fp_uiName)
    {
        if (m_uiBoundVB == fp_uiName)
            m_uiBoundVB = 0;
        if (m_uiBoundIB == fp_uiName)
            m_uiBoundIB = 0;
    }
    void BindTextureUnit(uint32_t fp_uiUnit, GLuint fp_uiTex)
    {
        glActiveTexture(GL_TEXTURE0 + fp_uiUnit);
        glBindTexture(GL_TEXTURE_2D, fp_uiTex);
        m_bTexturesDirty = true; // the stage bindings must be restored before the next draw
    }

    // Clock and sleep of the frame pacing, in nanoseconds (a test hook may replace them).
    uint64_t (*m_pfnPaceNow)() = nullptr;
    void (*m_pfnPaceSleep)(uint64_t) = nullptr;

    PlatResult m_iLostState = PLAT_OK;
    int m_iFailResets = 0;
    bool m_bCaptureWindow = false;
    int m_iCaptureWidth = 0, m_iCaptureHeight = 0;
    std::vector<uint32_t> m_Capture;

private:
    ~CGfxDevice() override;
    void SetDefaultStates();
    void UnbindAll();
    bool CreateTargets();
    void DestroyTargets();
    void ApplyGLState();
    void ApplyPresentationInterval();
    void PaceFrame();
    // Binds the present program through the gamma ramp (or, with the identity ramp, the one
    // that only scales), compiling it on first use.
    void UsePresentProgram(bool fp_bGamma);
    void UpdateSampler(uint32_t fp_uiStage);
    GLuint ProgramFor(const ProgramKey& fp_Key);

    CGfxAdapter* m_pAdapter;
    PlatPresentParams m_Params;
    std::set<CResource*> m_Resources;
    int m_iDefaultPoolObjects = 0;

    uint32_t m_RS[PLAT_RENDERSTATE_COUNT] = {};
    uint32_t m_TSS[PLAT_MAX_STAGES][PLAT_TSS_COUNT] = {};
    PlatTexture* m_pTextures[PLAT_MAX_STAGES] = {};
    CVertexBuffer* m_pStream = nullptr;
    uint32_t m_uiStride = 0;
    CIndexBuffer* m_pIndices = nullptr;
    uint32_t m_uiBaseVertex = 0;
    uint32_t m_uiFVF = 0;
    bool m_bInScene = false;
    bool m_bCursorShown = true;
    PlatViewport m_Viewport;
    PlatGammaRamp m_Gamma{};
    bool m_bGammaIdentity = true;
    PlatGfxCounters m_Counters;
    // Frame pacing: presents at most one picture per m_uiPaceNs (0: immediate). The swap
    // interval is asked of the driver too, but a driver may accept it and not wait (Xvfb), so
    // the rest of the period is waited out here as well.
    uint64_t m_uiPaceNs = 0;
    uint64_t m_uiLastPresentNs = 0; // when the last paced present was due

    // GL side
    SDL_Window* m_pWindow = nullptr;
    SDL_GLContext m_Context = nullptr;
    GLuint m_uiVAO = 0, m_uiFBO = 0, m_uiColorTex = 0, m_uiFrontFBO = 0, m_uiFrontTex = 0;
    GLuint m_uiGammaTex = 0, m_uiPresentProg = 0, m_uiScaleProg = 0;
    bool m_bRGB565Storage = false;
    // A 16-bit back buffer kept in 8-bit storage: quantises the picture as it is presented.
    GLuint m_uiQuantiseProg = 0;
    GLuint m_Samplers[PLAT_MAX_STAGES] = {};
    std::unordered_map<std::string, GLuint> m_Programs;
    GLuint m_uiProgram = 0;
    GLuint m_uiBoundVB = 0, m_uiBoundIB = 0;
    bool m_bProgramDirty = true, m_bUniformsDirty = true, m_bBlendDirty = true;
    bool m_bCullDirty = true, m_bScissorDirty = true, m_bTexturesDirty = true;
    bool m_bTargetBound = false;
    uint32_t m_SamplerDirty = 0xFF;
};
} // namespace platgfx
