// The print system's functions that the program calls, each reaching the
// print system's library on its first use: a run that never prints never
// loads it. Without the library each answers as the print system does when
// it cannot be reached (no destinations, no job, an error).
#include "platform/system/SharedLibrary.h"

#include <cups/cups.h>

namespace {

// Defines functions with the same names and signatures as those of CUPS, so callers use the
// ordinary header while the library is loaded at run time. Each wrapper looks up its counterpart
// by name, keeps the pointer in a local static and forwards its arguments unchanged. When the
// lookup gives null, the wrapper returns a fallback that callers can handle like a CUPS failure,
// and the freeing functions do nothing. The template casts the symbol to the type that decltype
// takes from the header, so a wrapper must match its declaration there.
template <class Function>
Function* Real(const char* name)
{
    return reinterpret_cast<Function*>(vd::platform::LibrarySymbol("libcups.so.2", name));
}

} // namespace

// The print system's own function of the name, looked up once.
#define CUPS_REAL(name) static auto* const real = Real<decltype(name)>(#name)

extern "C" {

int cupsAddOption(const char* name, const char* value, int num_options, cups_option_t** options)
{
    // The static is set on the first call, and a null result is kept too: a library installed
    // later is not noticed until the program restarts.
    CUPS_REAL(cupsAddOption);
    // Returning the count unchanged keeps it in step with the untouched array: with 2 options it
    // stays 2.
    return real != nullptr ? real(name, value, num_options, options) : num_options;
}

void cupsFreeOptions(int num_options, cups_option_t* options)
{
    CUPS_REAL(cupsFreeOptions);
    if (real != nullptr)
        real(num_options, options);
}

int cupsGetDests2(http_t* http, cups_dest_t** dests)
{
    CUPS_REAL(cupsGetDests2);
    if (real != nullptr)
        return real(http, dests);
    // The caller's pointer is cleared so that it does not stay uninitialised when it is later
    // passed to cupsFreeDests.
    if (dests != nullptr)
        *dests = nullptr;
    return 0;
}

cups_dest_t* cupsGetNamedDest(http_t* http, const char* name, const char* instance)
{
    CUPS_REAL(cupsGetNamedDest);
    // Null is also what CUPS gives for an unknown destination, so callers need only one check.
    return real != nullptr ? real(http, name, instance) : nullptr;
}

void cupsFreeDests(int num_dests, cups_dest_t* dests)
{
    CUPS_REAL(cupsFreeDests);
    if (real != nullptr)
        real(num_dests, dests);
}

cups_dinfo_t* cupsCopyDestInfo(http_t* http, cups_dest_t* dest)
{
    CUPS_REAL(cupsCopyDestInfo);
    return real != nullptr ? real(http, dest) : nullptr;
}

void cupsFreeDestInfo(cups_dinfo_t* dinfo)
{
    CUPS_REAL(cupsFreeDestInfo);
    if (real != nullptr)
        real(dinfo);
}

int cupsGetDestMediaDefault(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, unsigned flags,
                            cups_size_t* size)
{
    CUPS_REAL(cupsGetDestMediaDefault);
    // Zero means failure here, and size is not written, so it may be read only after a nonzero
    // result.
    return real != nullptr ? real(http, dest, dinfo, flags, size) : 0;
}

int cupsGetDestMediaCount(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, unsigned flags)
{
    CUPS_REAL(cupsGetDestMediaCount);
    // A count of 0 keeps a loop over the media indexes from running at all.
    return real != nullptr ? real(http, dest, dinfo, flags) : 0;
}

int cupsGetDestMediaByIndex(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, int n, unsigned flags,
                            cups_size_t* size)
{
    CUPS_REAL(cupsGetDestMediaByIndex);
    return real != nullptr ? real(http, dest, dinfo, n, flags, size) : 0;
}

const char* cupsLocalizeDestMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, unsigned flags,
                                  cups_size_t* size)
{
    CUPS_REAL(cupsLocalizeDestMedia);
    // With null there is no readable name, so the caller needs a label of its own.
    return real != nullptr ? real(http, dest, dinfo, flags, size) : nullptr;
}

ipp_attribute_t* cupsFindDestDefault(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, const char* option)
{
    CUPS_REAL(cupsFindDestDefault);
    return real != nullptr ? real(http, dest, dinfo, option) : nullptr;
}

int ippGetResolution(ipp_attribute_t* attr, int element, int* yres, ipp_res_t* units)
{
    CUPS_REAL(ippGetResolution);
    // The result is the horizontal resolution. On the fallback 0, yres and units are left as the
    // caller set them.
    return real != nullptr ? real(attr, element, yres, units) : 0;
}

const char* cupsLastErrorString(void)
{
    CUPS_REAL(cupsLastErrorString);
    // The fallback is a string literal, so like the real result it must not be freed by the
    // caller.
    return real != nullptr ? real() : "The print system could not be loaded.";
}

int cupsCreateJob(http_t* http, const char* name, const char* title, int num_options, cups_option_t* options)
{
    CUPS_REAL(cupsCreateJob);
    // Job ids are positive, so 0 means that no job was created and no document should be started.
    return real != nullptr ? real(http, name, title, num_options, options) : 0;
}

http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname,
                                const char* format, int last_document)
{
    CUPS_REAL(cupsStartDocument);
    // CUPS reports success as HTTP_STATUS_CONTINUE, so the error value stops a caller that checks
    // for it before any data is sent.
    return real != nullptr ? real(http, name, job_id, docname, format, last_document) : HTTP_STATUS_ERROR;
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length)
{
    CUPS_REAL(cupsWriteRequestData);
    return real != nullptr ? real(http, buffer, length) : HTTP_STATUS_ERROR;
}

ipp_status_t cupsFinishDocument(http_t* http, const char* name)
{
    CUPS_REAL(cupsFinishDocument);
    // An IPP status has no null value, so the internal error code stands in for the missing
    // answer.
    return real != nullptr ? real(http, name) : IPP_STATUS_ERROR_INTERNAL;
}

ipp_status_t cupsCancelJob2(http_t* http, const char* name, int job_id, int purge)
{
    CUPS_REAL(cupsCancelJob2);
    return real != nullptr ? real(http, name, job_id, purge) : IPP_STATUS_ERROR_INTERNAL;
}

int cupsGetJobs2(http_t* http, cups_job_t** jobs, const char* name, int myjobs, int whichjobs)
{
    CUPS_REAL(cupsGetJobs2);
    if (real != nullptr)
        return real(http, jobs, name, myjobs, whichjobs);
    // The result -1 tells a failed query from 0, an empty queue. The list is cleared as well, so
    // the caller holds no stray pointer.
    if (jobs != nullptr)
        *jobs = nullptr;
    return -1;
}

void cupsFreeJobs(int num_jobs, cups_job_t* jobs)
{
    CUPS_REAL(cupsFreeJobs);
    if (real != nullptr)
        real(num_jobs, jobs);
}

} // extern "C"
