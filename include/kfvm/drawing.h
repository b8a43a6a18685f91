/* Text, fonts, pictures, small control images and cursors. */
#pragma once

#include <kfvm/base.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Text */

/* Joins the DrawText flags: every line but the last of a paragraph is stretched to the rectangle's width. */
#define VM_DT_JUSTIFY 0x1000

#define VM_TEXT_LEFT 0x843
#define VM_TEXT_CENTER 0x845
#define VM_TEXT_RIGHT 0x849

/* Like DrawText, but DT_CALCRECT breaks lines exactly where drawing does. A length of -1 takes the whole text; a
   clip region is optional. Answers the height of the text. */
int VM_API vmDrawText(HDC dc, const char* text, int length, RECT* rect, UINT flags, HRGN clip);

/* Draws without asking the target anything, as a metafile needs. Text with an escapement turns about the centre of the
   rectangle and may leave it. The alignment is one of VM_TEXT_LEFT, VM_TEXT_CENTER and VM_TEXT_RIGHT. */
void VM_API vmDrawText3D(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, UINT alignment,
                         HDC measuringDc);

/* The caller deletes the font. */
HFONT VM_API vmFontCreate(const LOGFONTA* font);

/* The size in points that a font description asks for on a device. */
int VM_API vmFontPointSize(HDC dc, const LOGFONTA* font);

/* Pictures */

#define VM_IMAGE_TRANSPARENT 0x80000000u

typedef struct VmImage VmImage;

typedef struct VmImageRequest {
    const char* fileName; /* relative names are looked for along the search path */
    HDC dc;               /* the device it is meant for; may be null */
    DWORD flags;
    COLORREF transparentColor; /* counts with VM_IMAGE_TRANSPARENT */
    int width;                 /* the size it is drawn in; 0 keeps the picture's own */
    int height;
    int page;     /* of a file that holds several pictures, from 1; 0 is the first too */
    int rotation; /* of a raster picture, clockwise, in degrees; taken to the nearest quarter turn */
} VmImageRequest;

/* Reads a metafile or any raster format that the system knows. Null when the file is missing or is no picture. */
VmImage* VM_API vmImageLoad(const VmImageRequest* request);
void VM_API vmImageDraw(const VmImage* image, HDC dc, int x, int y);
/* Printers cannot blend, so transparent parts come out as paper white. */
void VM_API vmImageDrawPrint(const VmImage* image, HDC dc, int x, int y);
/* False once the file has been changed or removed. */
BOOL VM_API vmImageIsCurrent(const VmImage* image);
/* Null unless the image was loaded for a palette device. The image owns it. */
HPALETTE VM_API vmImagePalette(const VmImage* image);
void VM_API vmImageRelease(VmImage* image);

/* Bitmaps */

/* The entry of the standard 16-colour palette (magenta) that stands for the background in built-in bitmaps. */
#define VM_BACKGROUND_INDEX 13

void VM_API vmBitmapDraw(HDC dc, HBITMAP bitmap, int x, int y);
/* Stretches the bitmap to the given size. */
void VM_API vmDrawRowPointer(HDC dc, HBITMAP bitmap, int x, int y, int width, int height);
/* Gives every pixel of one entry of the standard 16-colour palette another colour. */
BOOL VM_API vmBitmapRecolor(HBITMAP bitmap, int paletteIndex, COLORREF color);
/* Draws a built-in bitmap on a background colour, centred in the rectangle, scaled by a percentage and shrunk to fit.
 */
void VM_API vmDrawButtonPicture(HDC dc, HBITMAP bitmap, const RECT* face, int percent, COLORREF background);

/* Check boxes and radio buttons */

#define VM_CHECK_BOX 2
#define VM_RADIO_BUTTON 4

#define VM_CHECK_OFF 0
#define VM_CHECK_ON 1
#define VM_CHECK_OTHER 2

/* The side of a check box or radio button on the screen, in pixels. */
int VM_API vmCheckImageSize(void);
/* A square bitmap of vmCheckImageSize(), which the caller deletes. */
HBITMAP VM_API vmCheckImageCreate(HDC dc, int kind, int state, COLORREF background, BOOL threeD);
/* The mark of a printed or scaled check box: the symbol font's where it is installed, else a drawn one. */
void VM_API vmDrawCheckMark(HDC dc, const RECT* box, COLORREF color);

/* Cursors */

/* From a cursor, animated cursor or icon file. The caller destroys it. */
HCURSOR VM_API vmCursorLoad(const char* fileName);

#ifdef __cplusplus
}
#endif
