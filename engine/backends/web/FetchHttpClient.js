// The JavaScript half of FetchHttpClient.cpp: one fetch per request, its body read in chunks so
// the cap holds however the server sends it (announced or not, compressed or not).
mergeInto(LibraryManager.library, {
  $KDFetch: {
    requests: {}
  },

  kd_fetch_start__deps: ['$KDFetch'],
  kd_fetch_start: function(id, url, maxBytes, timeoutMs) {
    var controller = new AbortController();
    var request = {controller: controller, timedOut: false, done: false};
    KDFetch.requests[id] = request;
    var timer = setTimeout(function() {
      request.timedOut = true;
      controller.abort();
    }, timeoutMs);
    // failure: 0 a status came (body may follow), 1 failed, 2 over the cap, 3 timed out.
    var finish = function(status, body, failure, error) {
      clearTimeout(timer);
      if (request.done) return;
      request.done = true;
      delete KDFetch.requests[id];
      var bytes = 0, text = 0;
      if (body && body.length) {
        bytes = _malloc(body.length);
        HEAPU8.set(body, bytes);
      }
      if (error) {
        var length = lengthBytesUTF8(error) + 1;
        text = _malloc(length);
        stringToUTF8(error, text, length);
      }
      _kd_fetch_done(id, status, bytes, body ? body.length : 0, failure, text);
      if (bytes) _free(bytes);
      if (text) _free(text);
    };
    var failed = function(e) {
      if (request.timedOut) finish(0, null, 3, null);
      else finish(0, null, 1, 'fetch: ' + (e && e.message ? e.message : String(e)));
    };
    fetch(UTF8ToString(url), {signal: controller.signal, redirect: 'follow',
                              credentials: 'omit', cache: 'no-store'})
      .then(function(response) {
        var status = response.status;
        var announced = Number(response.headers.get('Content-Length'));
        if (announced > maxBytes) {
          finish(status, null, 2, null);
          controller.abort();
          return;
        }
        if (!response.body) {
          finish(status, new Uint8Array(0), 0, null);
          return;
        }
        var reader = response.body.getReader();
        var chunks = [];
        var total = 0;
        var pump = function() {
          return reader.read().then(function(part) {
            if (part.done) {
              var body = new Uint8Array(total);
              var at = 0;
              chunks.forEach(function(chunk) {
                body.set(chunk, at);
                at += chunk.length;
              });
              finish(status, body, 0, null);
              return;
            }
            total += part.value.length;
            if (total > maxBytes) {
              finish(status, null, 2, null);
              controller.abort();
              return;
            }
            chunks.push(part.value);
            return pump();
          });
        };
        return pump();
      })
      .catch(failed);
  },

  kd_fetch_abort__deps: ['$KDFetch'],
  kd_fetch_abort: function(id) {
    var request = KDFetch.requests[id];
    if (!request) return;
    request.done = true;
    delete KDFetch.requests[id];
    request.controller.abort();
  }
});
