// The JavaScript half of BrowserPictures.cpp: a PNG decoded by the browser's own decoder in a
// worker of the page's, so neither the decoding nor the resizing of a large picture holds up
// the page's frames. A check (width 0) only learns whether it decodes, shrinking it to one
// pixel; a fitted decode is resized while decoding and read back as straight RGBA of that
// size. Where the browser has no workers with an OffscreenCanvas, the page decodes on its own
// thread (the browser still decodes apart from it).
mergeInto(LibraryManager.library, {
  kd_picture_decode: function(id, bytes, size, width, height) {
    // Each answer names its job: the worker's handler outlives the call that made it.
    var answer = function(job, w, h, pixels, error) {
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
      _kd_picture_done(job, w, h, rgba, text);
      if (text) _free(text);
    };
    // The same steps in the worker and, without one, here. `self` is the worker's or the page's
    // global; the result goes to `reply`.
    var decode = function(job, reply) {
      var check = job.width === 0;
      var failed = function(e) {
        reply({id: job.id, error: 'the browser cannot decode it (' + (e && e.message || e) + ')'});
      };
      createImageBitmap(new Blob([job.bytes], {type: 'image/png'}), {
        premultiplyAlpha: 'none',
        colorSpaceConversion: 'none',
        resizeWidth: check ? 1 : job.width,
        resizeHeight: check ? 1 : job.height,
        resizeQuality: 'high'
      }).then(function(bitmap) {
        if (check) {
          bitmap.close();
          reply({id: job.id});
          return;
        }
        var w = bitmap.width, h = bitmap.height;
        var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h)
                                                             : document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        var context = canvas.getContext('2d', {willReadFrequently: true});
        context.drawImage(bitmap, 0, 0);
        bitmap.close();
        var pixels = context.getImageData(0, 0, w, h).data;
        reply({id: job.id, width: w, height: h, pixels: pixels}, [pixels.buffer]);
      }, failed);
    };
    var job = {id: id, bytes: HEAPU8.slice(bytes, bytes + size), width: width, height: height};
    var settle = function(result) {
      answer(result.id, result.width || 0, result.height || 0, result.pixels || null,
             result.error || null);
    };
    if (Module.kdPictureWorker === undefined) {
      Module.kdPictureWorker = null;
      try {
        if (typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined') {
          var source = 'var decode = ' + decode.toString() + ';\n' +
                       'onmessage = function(e) { decode(e.data, function(r, t) { ' +
                       'postMessage(r, t || []); }); };';
          var worker = new Worker(URL.createObjectURL(new Blob([source],
                                                               {type: 'text/javascript'})));
          Module.kdPictureJobs = {};
          worker.onmessage = function(e) {
            var waiting = Module.kdPictureJobs[e.data.id];
            delete Module.kdPictureJobs[e.data.id];
            if (waiting) settle(e.data);
          };
          worker.onerror = function(e) {
            // A worker that cannot run: the jobs it had fail, later ones are decoded here.
            e.preventDefault();
            Module.kdPictureWorker = null;
            var jobs = Module.kdPictureJobs;
            Module.kdPictureJobs = {};
            for (var k in jobs) settle({id: Number(k), error: 'the decoder stopped'});
          };
          Module.kdPictureWorker = worker;
        }
      } catch (e) {
        Module.kdPictureWorker = null;
      }
    }
    if (Module.kdPictureWorker) {
      Module.kdPictureJobs[id] = true;
      Module.kdPictureWorker.postMessage(job, [job.bytes.buffer]);
    } else {
      decode(job, settle);
    }
  }
});
