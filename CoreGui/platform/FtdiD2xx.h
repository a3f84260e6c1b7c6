#pragma once
// Stand-in for the FTDI D2XX interface, on libftdi1: the calls the FTDI connection makes, with
// D2XX's status codes. The device list holds the FTDI devices (vendor 0x0403) and those with an
// identifier pair handed over by setFtdiExtraIds; serial number and description come from
// the USB string descriptors. Calls may come from any thread; one handle belongs to one caller.

#include <cstddef>
#include <cstdint>

using FT_HANDLE = void *;
using FT_STATUS = uint32_t;
using DWORD = uint32_t;

enum : FT_STATUS
{
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_OTHER_ERROR = 18,
};

// Sizes of the serial number and description buffers FT_GetDeviceInfoDetail fills, with
// their terminating zero.
constexpr size_t kFtSerialNumberSize = 16;
constexpr size_t kFtDescriptionSize = 64;

// Identifier pairs, (vendor << 16) | product, listed besides the FTDI vendor's devices by the
// next FT_CreateDeviceInfoList.
void setFtdiExtraIds(const uint32_t *ids, size_t count);

// Builds the device list; `count` is its length.
FT_STATUS FT_CreateDeviceInfoList(DWORD *count);
// One entry of the list last built. `id` is (vendor << 16) | product; `serialNumber` and
// `description` take kFtSerialNumberSize and kFtDescriptionSize bytes.
FT_STATUS FT_GetDeviceInfoDetail(DWORD index, DWORD *flags, DWORD *type, DWORD *id, DWORD *locId,
                                 char *serialNumber, char *description, FT_HANDLE *handle);
// Opens the entry at `index`, detaching the kernel's serial driver.
FT_STATUS FT_Open(int index, FT_HANDLE *handle);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_Write(FT_HANDLE handle, const void *data, DWORD length, DWORD *written);
// Bytes waiting: whatever a non-blocking read has just brought in, with what was left over.
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD *received);
FT_STATUS FT_Read(FT_HANDLE handle, void *buffer, DWORD length, DWORD *returned);
