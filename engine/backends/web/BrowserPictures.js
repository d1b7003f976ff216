// The JavaScript half of BrowserPictures.cpp: a PNG decoded by the browser's own decoder, off
// the page's main thread. A check (width 0) only learns whether it decodes, shrinking it to one
// pixel so no canvas of its size is ever made; a fitted decode is resized while decoding and
// read back as straight RGBA of that size.
mergeInto(LibraryManager.library, {
  kd_picture_decode: function(id, bytes, size, width, height) {
    var copy = HEAPU8.slice(bytes, bytes + size);
    var answer = function(w, h, pixels, error) {
      var rgba = 0;
      if (pixels) {
        rgba = _malloc(pixels.length);
        HEAPU8.set(pixels, rgba);
      }
      var text = 0;
      if (error) {
        var length = lengthBytesUTF8(error) + 1;
        text = _malloc(length);
        stringToUTF8(error, text, length);
      }
      _kd_picture_done(id, w, h, rgba, text);
      if (text) _free(text);
    };
    var check = width === 0;
    createImageBitmap(new Blob([copy], {type: 'image/png'}), {
      premultiplyAlpha: 'none',
      colorSpaceConversion: 'none',
      resizeWidth: check ? 1 : width,
      resizeHeight: check ? 1 : height,
      resizeQuality: 'high'
    }).then(function(bitmap) {
      if (check) {
        bitmap.close();
        answer(0, 0, null, null);
        return;
      }
      var canvas = document.createElement('canvas');
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      var context = canvas.getContext('2d', {willReadFrequently: true});
      context.drawImage(bitmap, 0, 0);
      var pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      bitmap.close();
      answer(canvas.width, canvas.height, pixels, null);
    }, function(e) {
      answer(0, 0, null, 'the browser cannot decode it (' + (e && e.message || e) + ')');
    });
  }
});
