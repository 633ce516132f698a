// Graphics device of the platform layer (see plat_gfx.h): the reference counting shared by every
// object and the pixel sizes of the formats. The adapter, the resources, the fragment-program
// generator and the device live in plat_gfx_adapter, plat_gfx_resources, plat_gfx_program and
// plat_gfx_device.
#include "Platform/plat_gfx.h"

uint32_t PlatUnknown::Release()
{
    if (--m_uiRefs == 0)
    {
        delete this;
        return 0;
    }
    return m_uiRefs;
}

int PlatFormatBytesPerPixel(uint32_t fp_uiFormat)
{
    switch (fp_uiFormat)
    {
    case PLATFMT_A8R8G8B8:
    case PLATFMT_X8R8G8B8:
        return 4;
    case PLATFMT_R5G6B5:
    case PLATFMT_X1R5G5B5:
    case PLATFMT_A1R5G5B5:
    case PLATFMT_A4R4G4B4:
    case PLATFMT_A8R3G3B2:
    case PLATFMT_X4R4G4B4:
        return 2;
    default:
        return 0;
    }
}
