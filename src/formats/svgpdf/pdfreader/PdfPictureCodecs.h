#pragma once
/// The picture filters of PDF that outside codecs decode: CCITT fax through
/// libtiff, JBIG2 through jbig2dec, JPEG 2000 through OpenJPEG. Used by the
/// filter chain and the image reader only.

#include "formats/svgpdf/pdfreader/PdfFilters.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// CCITT fax data (Group 3 one- or two-dimensional, or Group 4, as the
/// step's K asks) into rows of one bit a pixel, 0 for black unless the step
/// has BlackIs1. Rows that decode are kept when the data breaks. Passing
/// `maxBytes` throws `PdfTooLarge`.
void DecodeCcittFax(const uint8_t* data, size_t length, const PdfFilterStep& step, size_t maxBytes,
                    std::vector<uint8_t>& out);

/// An embedded JBIG2 stream, with the step's JBIG2Globals segments, into rows
/// of one bit a pixel, 0 for black. Passing `maxBytes` throws `PdfTooLarge`.
void DecodeJbig2(const uint8_t* data, size_t length, const PdfFilterStep& step, size_t maxBytes,
                 std::vector<uint8_t>& out);

/// A JPEG 2000 picture: its colour components (not alpha) as bytes,
/// interleaved pixel by pixel.
struct PdfJpxPicture
{
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> samples;
};

/// Decodes a JPEG 2000 file or code stream. Samples are scaled to 0..255,
/// or with `rawSamples` kept as they are (held to 255), as palette indexes
/// need. False when the data does not decode. Passing `maxBytes` throws
/// `PdfTooLarge`.
bool DecodeJpx(const uint8_t* data, size_t length, bool rawSamples, size_t maxBytes, PdfJpxPicture& out);
