// The JavaScript half of BrowserPictures.cpp: a PNG decoded by the browser's own decoder and
// read back as straight RGBA.
mergeInto(LibraryManager.library, {
  kd_picture_decode: function(id, bytes, size) {
    var copy = HEAPU8.slice(bytes, bytes + size);
    var answer = function(width, height, pixels, error) {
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
      _kd_picture_done(id, width, height, rgba, text);
      if (text) _free(text);
    };
    createImageBitmap(new Blob([copy], {type: 'image/png'}),
                      {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
      .then(function(bitmap) {
        var canvas = document.createElement('canvas');
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        var context = canvas.getContext('2d', {willReadFrequently: true});
        context.drawImage(bitmap, 0, 0);
        var pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        answer(bitmap.width, bitmap.height, pixels, null);
        bitmap.close();
      }, function(e) {
        answer(0, 0, null, 'the browser cannot decode it (' + (e && e.message || e) + ')');
      });
  }
});
