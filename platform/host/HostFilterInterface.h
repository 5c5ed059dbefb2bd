#pragma once

// The host filter interface as this plug-in speaks it: the entry point, the
// selectors, the filter record fields, the host procedures and the result codes
// the plug-in uses, declared by us. Nothing else of a host's interface is
// declared here; a host loading the plug-in fills exactly these fields.

#include <cstdint>

extern "C"
{

/** A host-owned block of memory handed out through the handle procedures. */
typedef struct HostOpaqueHandle* HostHandle;

/** Result codes written to the result location. */
enum HostResultCode : int16_t
{
    kHostNoError       = 0,
    kHostWriteFailed   = -20,   ///< writing or closing the exchange image file failed
    kHostCannotOpen    = -23,   ///< the exchange image file cannot be created
    kHostEndOfData     = -39,   ///< the returned result does not fit the host's image
    kHostOutOfMemory   = -108,  ///< the per-run record cannot be allocated
    kHostCancelled     = -128   ///< the user cancelled, or the program ended without applying
};

/** The selectors of the entry point. */
enum HostFilterSelector : int16_t
{
    kFilterSelectorAbout      = 0,
    kFilterSelectorParameters = 1,
    kFilterSelectorPrepare    = 2,
    kFilterSelectorStart      = 3,
    kFilterSelectorContinue   = 4,
    kFilterSelectorFinish     = 5
};

/** Image modes the plug-in accepts. */
enum HostImageMode : int16_t
{
    kHostModeGrayScale = 1,
    kHostModeRgb       = 3,
    kHostModeGray16    = 10,
    kHostModeRgb48     = 11
};

/** The value of playInfo that asks the plug-in to show its dialog. */
constexpr int32_t kHostPlayInfoDisplayDialog = 1;

/** The descriptor key under which the painting's settings are recorded. */
constexpr uint32_t kHostActionKey = 0x61655341u;  // 'aeSA'

/** A rectangle in pixels; right and bottom are exclusive. */
struct HostRect
{
    int16_t top, left, bottom, right;
};

/** A point in pixels. */
struct HostPoint
{
    int16_t v, h;
};

/** 16.16 fixed point. */
typedef int32_t HostFixed;

typedef int16_t (*HostAdvanceStateProc)();
typedef uint8_t (*HostAbortProc)();
typedef void (*HostProgressProc) (int32_t done, int32_t total);
typedef int16_t (*HostDisplayPixelsProc) (const void* source, const HostRect* srcRect,
                                          int32_t dstRow, int32_t dstCol, void* platformContext);

/** The handle procedures: host-owned memory that survives between calls. */
struct HostHandleProcs
{
    HostHandle (*newHandle) (int32_t size);
    void (*disposeHandle) (HostHandle handle);
    int32_t (*getSize) (HostHandle handle);
    void* (*lockHandle) (HostHandle handle);
    void (*unlockHandle) (HostHandle handle);
};

typedef struct HostOpaqueReader* HostDescriptorReader;
typedef struct HostOpaqueWriter* HostDescriptorWriter;
typedef HostHandle HostDescriptor;

/** Reading a recorded action's descriptor. */
struct HostReadDescriptorProcs
{
    HostDescriptorReader (*openReader) (HostDescriptor descriptor);
    /** Next key of the descriptor; false when there is none left. */
    uint8_t (*getKey) (HostDescriptorReader reader, uint32_t* key);
    /** The current key's text value as a new handle the caller disposes of. */
    int16_t (*getText) (HostDescriptorReader reader, HostHandle* text);
    int16_t (*closeReader) (HostDescriptorReader reader);
};

/** Writing the descriptor the host records with the action. */
struct HostWriteDescriptorProcs
{
    HostDescriptorWriter (*openWriter)();
    int16_t (*putText) (HostDescriptorWriter writer, uint32_t key, HostHandle text);
    /** Closes the writer and hands the new descriptor back. */
    int16_t (*closeWriter) (HostDescriptorWriter writer, HostDescriptor* descriptor);
};

/** The recorded-action parameters of a run. */
struct HostDescriptorParameters
{
    HostReadDescriptorProcs* readDescriptorProcs;
    HostWriteDescriptorProcs* writeDescriptorProcs;
    HostDescriptor descriptor;
    int32_t playInfo;
};

/** The filter record: what the host tells the plug-in and what the plug-in asks of it. */
struct HostFilterRecord
{
    HostPoint imageSize;
    int16_t planes;
    HostRect filterRect;

    HostRect inRect;
    int16_t inLoPlane, inHiPlane;
    HostRect outRect;
    int16_t outLoPlane, outHiPlane;

    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;

    uint8_t haveMask;
    HostRect maskRect;
    void* maskData;
    int32_t maskRowBytes;

    int16_t imageMode;
    HostFixed inputRate, maskRate;
    int16_t inputPadding, outputPadding, maskPadding;

    const void* iCCprofileData;
    int32_t iCCprofileSize;

    void* platformData;

    HostAbortProc abortProc;
    HostProgressProc progressProc;
    HostDisplayPixelsProc displayPixels;
    HostAdvanceStateProc advanceState;

    HostHandleProcs* handleProcs;
    HostDescriptorParameters* descriptorParameters;
};

/** The about record: only its basic-suite pointer is read. */
struct HostAboutRecord
{
    void* platformData;
    void* sSPBasic;
};

/** The plug-in's entry point. */
typedef void (*HostPluginMainProc) (int16_t selector, void* record, intptr_t* data, int16_t* result);

}
