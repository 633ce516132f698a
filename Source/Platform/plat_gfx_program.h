// Fragment programs of the platform graphics device (internal to plat_gfx): GLSL generated from
// the texture-stage, fog, specular and alpha-test states, the vertex program that maps
// pre-transformed vertices to clip space, the present programs, and the GL values of blend
// factors and address modes.
#pragma once

#include "Platform/plat_gfx.h"

#include <epoxy/gl.h>

#include <string>

namespace platgfx
{
struct StageKey
{
    uint8_t m_ColorOp, m_ColorArg1, m_ColorArg2, m_AlphaOp, m_AlphaArg1, m_AlphaArg2;
    uint8_t m_TexCoord, m_HasTexture;
};

struct ProgramKey
{
    StageKey m_Stages[PLAT_MAX_STAGES];
    uint8_t m_Count = 0; // stages before the first disabled one
    uint8_t m_Fog = 0, m_Specular = 0, m_AlphaFunc = 0;

    std::string Bytes() const
    {
        std::string tmp_str(reinterpret_cast<const char*>(m_Stages), sizeof(StageKey) * m_Count);
        tmp_str.push_back(char(m_Count));
        tmp_str.push_back(char(m_Fog));
        tmp_str.push_back(char(m_Specular));
        tmp_str.push_back(char(m_AlphaFunc));
        return tmp_str;
    }
};

// Maps pre-transformed screen pixels to clip space with the Direct3D pixel-centre rule.
extern const char* const kVertexShader;
// Draw the off-screen picture over the whole drawable through the gamma ramp.
extern const char* const kPresentVertexShader;
extern const char* const kPresentFragmentShader;
// The same without a ramp: the picture scaled to the drawable, filtered linearly.
extern const char* const kScaleFragmentShader;
// Copies the picture pixel for pixel, each channel cut to uLevels + 1 steps (31 for 5 bits).
extern const char* const kQuantiseFragmentShader;

std::string GenerateFragmentShader(const ProgramKey& fp_Key);
// Compiles and links; failures are written to standard error.
GLuint CompileProgram(const char* fp_pszVertex, const std::string& fp_strFragment);
GLenum BlendFactorGL(uint32_t fp_uiBlend);
GLint AddressGL(uint32_t fp_uiMode);
} // namespace platgfx
