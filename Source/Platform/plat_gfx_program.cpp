// Fragment programs of the platform graphics device (see plat_gfx_program.h).
#include "Platform/plat_gfx_program.h"

#include <cstdio>

namespace platgfx
{
// Built as the vertex side of every generated stage program. A vertex x of 0 on a 640-wide screen
// gives (0.5 * 2 / 640) - 1, the centre of the first pixel column. A positive aPos.w is taken as a
// reciprocal: the NDC position is multiplied by w and w goes to gl_Position.w, so the divide
// restores the same NDC while varyings still interpolate in perspective.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec2 aTex0;
layout(location = 4) in vec2 aTex1;
uniform vec2 uScreen;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex0;
out vec2 vTex1;
void main()
{
    // Pixel centres lie on integer screen coordinates; y grows downwards.
    float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;
    vec2 ndc = vec2((aPos.x + 0.5) * 2.0 / uScreen.x - 1.0, 1.0 - (aPos.y + 0.5) * 2.0 / uScreen.y);
    gl_Position = vec4(ndc * w, 0.0, w);
    vDiffuse = aDiffuse;
    vSpecular = aSpecular;
    vTex0 = aTex0;
    vTex1 = aTex1;
}
)";

namespace
{
// The name of a stage's texel. Appended rather than "t" + to_string, which GCC 12 at -O3 warns
// of as an overlapping copy that cannot happen.
std::string StageTexel(int fp_iStage)
{
    std::string tmp_strName = "t";
    tmp_strName += std::to_string(fp_iStage);
    return tmp_strName;
}

// Builds the GLSL operand for one stage argument. With PLATTA_TEXTURE, ALPHAREPLICATE and
// fp_bAlpha false at stage 1 it gives "vec4(t1.a).rgb"; with COMPLEMENT added it gives "(vec4(1.0)
// - vec4(t1.a)).rgb". Alpha replication is applied before the complement.
std::string ArgExpr(uint32_t fp_uiArg, int fp_iStage, bool fp_bAlpha)
{
    std::string tmp_strBase;
    switch (fp_uiArg & PLATTA_SELECTMASK)
    {
    case PLATTA_DIFFUSE:
        tmp_strBase = "vDiffuse";
        break;
    case PLATTA_TEXTURE:
        tmp_strBase = StageTexel(fp_iStage);
        break;
    case PLATTA_TFACTOR:
        tmp_strBase = "uTFactor";
        break;
    case PLATTA_SPECULAR:
        tmp_strBase = "vSpecular";
        break;
    // "prev" is the previous stage's result, or vDiffuse for stage 0, because
    // GenerateFragmentShader starts cur at vDiffuse and copies it to prev before each stage.
    default: // CURRENT and anything unknown
        tmp_strBase = "prev";
        break;
    }
    if (fp_uiArg & PLATTA_ALPHAREPLICATE)
        tmp_strBase = "vec4(" + tmp_strBase + ".a)";
    if (fp_uiArg & PLATTA_COMPLEMENT)
        tmp_strBase = "(vec4(1.0) - " + tmp_strBase + ")";
    return tmp_strBase + (fp_bAlpha ? ".a" : ".rgb");
}

// a1 and a2 are already swizzled to .rgb or .a by ArgExpr, so the same text serves the colour and
// the alpha pipes.
std::string OpExpr(uint32_t fp_uiOp, const std::string& a1, const std::string& a2, int fp_iStage)
{
    const std::string t = StageTexel(fp_iStage);
    switch (fp_uiOp)
    {
    case PLATTOP_SELECTARG1:
        return a1;
    case PLATTOP_SELECTARG2:
        return a2;
    case PLATTOP_MODULATE2X:
        return "(" + a1 + " * " + a2 + " * 2.0)";
    case PLATTOP_MODULATE4X:
        return "(" + a1 + " * " + a2 + " * 4.0)";
    case PLATTOP_ADD:
        return "(" + a1 + " + " + a2 + ")";
    case PLATTOP_ADDSIGNED:
        return "(" + a1 + " + " + a2 + " - 0.5)";
    case PLATTOP_ADDSIGNED2X:
        return "((" + a1 + " + " + a2 + " - 0.5) * 2.0)";
    case PLATTOP_SUBTRACT:
        return "(" + a1 + " - " + a2 + ")";
    case PLATTOP_ADDSMOOTH:
        return "(" + a1 + " + " + a2 + " - " + a1 + " * " + a2 + ")";
    // mix(a2, a1, f) yields a1 * f + a2 * (1 - f), so the weight applies to the first argument.
    case PLATTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case PLATTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + t + ".a)";
    case PLATTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    // The premultiplied blend adds a1 unscaled and weights only a2 by the inverse of the stage
    // texel's alpha.
    case PLATTOP_BLENDTEXTUREALPHAPM:
        return "(" + a1 + " + " + a2 + " * (1.0 - " + t + ".a))";
    case PLATTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", prev.a)";
    default: // MODULATE and the operations this device does not offer
        return "(" + a1 + " * " + a2 + ")";
    }
}
} // namespace

// Emits the fragment program for one ProgramKey: samplers only for stages with a texture, then one
// block per stage up to m_Count, then specular, fog and the alpha test. Every stage result is
// clamped to 0..1 before the next stage reads it.
std::string GenerateFragmentShader(const ProgramKey& fp_Key)
{
    std::string s = "#version 330 core\nin vec4 vDiffuse;\nin vec4 vSpecular;\nin vec2 vTex0;\n"
                    "in vec2 vTex1;\nuniform vec4 uTFactor;\nuniform vec3 uFogColor;\n"
                    "uniform float uAlphaRef;\nout vec4 oColor;\n";
    // Sampler uniforms are named by stage index, uTex0, uTex1 and so on, which fixes how the
    // device must set them.
    for (int i = 0; i < fp_Key.m_Count; ++i)
        if (fp_Key.m_Stages[i].m_HasTexture)
            s += "uniform sampler2D uTex" + std::to_string(i) + ";\n";
    s += "void main()\n{\n    vec4 cur = vDiffuse;\n    vec4 prev;\n";
    for (int i = 0; i < fp_Key.m_Count; ++i)
    {
        const StageKey& k = fp_Key.m_Stages[i];
        const std::string si = std::to_string(i);
        // A stage without a texture reads opaque white.
        s += "    vec4 t" + si + " = " +
             (k.m_HasTexture ? "texture(uTex" + si + ", vTex" + std::to_string(k.m_TexCoord) + ")"
                             : std::string("vec4(1.0)")) +
             ";\n    prev = cur;\n";
        std::string tmp_strColor;
        // DOTPRODUCT3 replaces OpExpr: each rgb argument is shifted by -0.5, dotted, scaled by 4
        // and clamped. Unit vectors encoded as 0..1 colours therefore give their true dot product.
        if (k.m_ColorOp == PLATTOP_DOTPRODUCT3)
            tmp_strColor = "vec3(clamp(4.0 * dot(" + ArgExpr(k.m_ColorArg1, i, false) + " - 0.5, " +
                           ArgExpr(k.m_ColorArg2, i, false) + " - 0.5), 0.0, 1.0))";
        else
            tmp_strColor = OpExpr(k.m_ColorOp, ArgExpr(k.m_ColorArg1, i, false),
                                  ArgExpr(k.m_ColorArg2, i, false), i);
        s += "    cur.rgb = clamp(" + tmp_strColor + ", 0.0, 1.0);\n";
        if (k.m_ColorOp == PLATTOP_DOTPRODUCT3)
            s += "    cur.a = cur.r;\n"; // the dot product goes to every channel
        else if (k.m_AlphaOp != PLATTOP_DISABLE)
            s += "    cur.a = clamp(" +
                 OpExpr(k.m_AlphaOp, ArgExpr(k.m_AlphaArg1, i, true),
                        ArgExpr(k.m_AlphaArg2, i, true), i) +
                 ", 0.0, 1.0);\n";
    }
    if (fp_Key.m_Specular)
        s += "    cur.rgb = clamp(cur.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (fp_Key.m_Fog) // specular alpha carries the fog factor of pre-transformed vertices
        s += "    cur.rgb = mix(uFogColor, cur.rgb, vSpecular.a);\n";
    // Alpha function 0 and ALWAYS emit no test. Values of 8 and above also emit none, since kCmp
    // has only eight entries.
    if (fp_Key.m_AlphaFunc != 0 && fp_Key.m_AlphaFunc != PLATCMP_ALWAYS)
    {
        static const char* const kCmp[] = {"", "false", "<", "==", "<=", ">", "!=", ">="};
        // Alpha is rounded to the 0..255 scale, so uAlphaRef is compared in whole 8-bit steps, as
        // a reference value set in bytes expects.
        s += "    float a8 = floor(cur.a * 255.0 + 0.5);\n";
        if (fp_Key.m_AlphaFunc == PLATCMP_NEVER)
            s += "    discard;\n";
        else if (fp_Key.m_AlphaFunc < 8)
            s +=
                std::string("    if (!(a8 ") + kCmp[fp_Key.m_AlphaFunc] + " uAlphaRef)) discard;\n";
    }
    s += "    oColor = cur;\n}\n";
    return s;
}

// Vertex IDs 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), which cover the whole clip
// square. The same corners serve as texture coordinates, so no vertex buffer is needed.
const char* const kPresentVertexShader = R"(#version 330 core
out vec2 vUV;
void main()
{
    vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPresentFragmentShader = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uPicture;
uniform sampler2D uGamma;
out vec4 oColor;
void main()
{
    ivec3 i = ivec3(floor(texture(uPicture, vUV).rgb * 255.0 + 0.5));
    oColor = vec4(texelFetch(uGamma, ivec2(i.r, 0), 0).r, texelFetch(uGamma, ivec2(i.g, 0), 0).g,
                  texelFetch(uGamma, ivec2(i.b, 0), 0).b, 1.0);
}
)";

const char* const kScaleFragmentShader = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uPicture;
out vec4 oColor;
void main()
{
    oColor = vec4(texture(uPicture, vUV).rgb, 1.0);
}
)";

// texelFetch at gl_FragCoord reads the picture one pixel for one pixel, so the target must match
// the picture's size. With uLevels 31, c = 0.5 becomes floor(15.5 + 0.5) / 31 = 16/31.
const char* const kQuantiseFragmentShader = R"(#version 330 core
uniform sampler2D uPicture;
uniform vec3 uLevels;
out vec4 oColor;
void main()
{
    vec3 c = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0).rgb;
    oColor = vec4(floor(c * uLevels + 0.5) / uLevels, 1.0);
}
)";

// Returns the program name even when compile or link failed, so callers get a nonzero name either
// way.
GLuint CompileProgram(const char* fp_pszVertex, const std::string& fp_strFragment)
{
    auto tmp_Compile = [](GLenum fp_eType, const char* fp_pszSource) -> GLuint
    {
        GLuint tmp_uiShader = glCreateShader(fp_eType);
        glShaderSource(tmp_uiShader, 1, &fp_pszSource, nullptr);
        glCompileShader(tmp_uiShader);
        GLint tmp_iOk = 0;
        glGetShaderiv(tmp_uiShader, GL_COMPILE_STATUS, &tmp_iOk);
        if (!tmp_iOk)
        {
            char tmp_szLog[1024] = {};
            glGetShaderInfoLog(tmp_uiShader, sizeof(tmp_szLog), nullptr, tmp_szLog);
            std::fprintf(stderr, "plat_gfx: shader compile failed: %s\n%s\n", tmp_szLog,
                         fp_pszSource);
        }
        return tmp_uiShader;
    };
    GLuint tmp_uiVS = tmp_Compile(GL_VERTEX_SHADER, fp_pszVertex);
    GLuint tmp_uiFS = tmp_Compile(GL_FRAGMENT_SHADER, fp_strFragment.c_str());
    GLuint tmp_uiProg = glCreateProgram();
    glAttachShader(tmp_uiProg, tmp_uiVS);
    glAttachShader(tmp_uiProg, tmp_uiFS);
    glLinkProgram(tmp_uiProg);
    // Deleting attached shaders only flags them in GL. They are freed together with the program.
    glDeleteShader(tmp_uiVS);
    glDeleteShader(tmp_uiFS);
    GLint tmp_iOk = 0;
    glGetProgramiv(tmp_uiProg, GL_LINK_STATUS, &tmp_iOk);
    if (!tmp_iOk)
    {
        char tmp_szLog[1024] = {};
        glGetProgramInfoLog(tmp_uiProg, sizeof(tmp_szLog), nullptr, tmp_szLog);
        std::fprintf(stderr, "plat_gfx: program link failed: %s\n", tmp_szLog);
    }
    return tmp_uiProg;
}

GLenum BlendFactorGL(uint32_t fp_uiBlend)
{
    switch (fp_uiBlend)
    {
    case PLATBLEND_ZERO:
        return GL_ZERO;
    case PLATBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case PLATBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case PLATBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case PLATBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case PLATBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case PLATBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case PLATBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case PLATBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case PLATBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    // ONE and any unknown blend value map to GL_ONE.
    default:
        return GL_ONE;
    }
}

GLint AddressGL(uint32_t fp_uiMode)
{
    switch (fp_uiMode)
    {
    case PLATTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case PLATTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case PLATTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    // Wrap and any unknown address mode map to GL_REPEAT.
    default:
        return GL_REPEAT;
    }
}
} // namespace platgfx
