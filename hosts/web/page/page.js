// The page around the game (run before the program, as its --pre-js): its settings, the
// pictures and sounds it downloads for its window with the loading bar, the canvas fitted to the
// window, input (mouse, touch, Escape, the browser's back gesture), the tab's visibility, the
// bridge object that answers the game's messages, and the read-only test hook.
(function() {
  'use strict';
  var config = Object.assign({promoServer: '', parentalGate: false, links: {}},
                             window.kidsDoctorConfig || {});
  var query = new URLSearchParams(window.location.search);
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var running = false;
  var size = chooseSize();
  var languages = chooseLanguages();

  // The game reads its window size once per screen, so it is fixed at launch: the size asked
  // for (?size=WxH), else the window's own when it stands upright (as a phone's), else 3:4 of
  // its height (at most 768 x 1024).
  function chooseSize() {
    var asked = /^(\d{1,5})x(\d{1,5})$/.exec(query.get('size') || config.size || '');
    if (asked) return [Number(asked[1]), Number(asked[2])];
    var w = Math.max(1, Math.floor(window.innerWidth));
    var h = Math.max(1, Math.floor(window.innerHeight));
    if (h >= w) return [w, h];
    var height = Math.min(1024, h);
    return [Math.round(height * 0.75), height];
  }

  // The game's language: ?lang=xx, else the config's, else the browser's own list, best first
  // (the game takes the first it speaks, and says in the log when it speaks none of them).
  function chooseLanguages() {
    var asked = query.get('lang') || config.language;
    if (asked) return [String(asked)];
    var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                  : [navigator.language];
    return Array.prototype.filter.call(list, function(tag) {
      return typeof tag === 'string' && tag !== '';
    }).slice(0, 16);
  }

  // --- the pictures, sounds and fonts --------------------------------------------------------
  // Of the build's packages (kids-doctor-packages.js, hosts/web/pack-assets.py) the page
  // downloads the sounds, particle files and fonts, and the pictures its window draws: at its
  // density (2x from 1080 pixels wide), of the backgrounds those drawn for its shape, and of the
  // pictures of words those of its language. The texture cache makes the same choice from the
  // same table (engine/backends/textures/Variants.h), and finds each picture among the files
  // these packages hold.
  var packageInfo = Object.assign({densities: [], shapes: [], languages: [], sizes: {}},
                                  window.kidsDoctorPackages || {});
  var packages = choosePackages(size, window.devicePixelRatio || 1, pictureLanguage(languages));

  function choosePackages(points, pixelRatio, language) {
    // The host takes 1 to 4 pixels a point.
    var pixelWidth = points[0] * Math.min(Math.max(pixelRatio, 1), 4);
    var density = packageInfo.densities.find(function(d) { return pixelWidth >= d.minWidth; });
    var ratio = points[0] / points[1];
    var shape = packageInfo.shapes.find(function(s) {
      if (s.window) return s.window[0] === points[0] && s.window[1] === points[1];
      return ratio >= (s.from || 0);
    });
    var dense = density ? '-' + density.folder : '';
    var words = 'words-' + language;
    return ['common', 'pictures' + dense,
            shape ? 'shape-' + shape.folder + dense : 'backgrounds',
            words + dense, shape ? words + '-shape-' + shape.folder + dense
                                 : words + '-backgrounds'].filter(function(name) {
      return name.indexOf('words-') !== 0 || name in packageInfo.sizes;
    });
  }

  // The language whose pictures of words the page downloads ("en": the base pictures): the one
  // the game will speak, as it chooses (game/support/Languages.cpp): the first tag whose
  // language it speaks, by the tag's first part, in any variety; the POSIX locale is English.
  function pictureLanguage(tags) {
    for (var i = 0; i < tags.length; i++) {
      var tag = String(tags[i]).toLowerCase();
      if (tag === 'c' || tag === 'posix' || tag.indexOf('c.') === 0) return 'en';
      var first = tag.split(/[.@]/)[0].split(/[-_]/)[0];
      if (!/^[a-z]{2,3}$/.test(first)) continue;
      if (first === 'en') return 'en';
      var spoken = packageInfo.languages.find(function(l) {
        return l.language.split('-')[0].toLowerCase() === first;
      });
      if (spoken) return spoken.folder;
    }
    return 'en';
  }

  function download(url, onProgress) {
    return new Promise(function(resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', url);
      request.responseType = 'arraybuffer';
      request.onprogress = function(e) { onProgress(e.loaded); };
      request.onload = function() {
        if (request.status === 200 && request.response) resolve(request.response);
        else reject(new Error(url + ' answered ' + request.status));
      };
      request.onerror = function() { reject(new Error(url + ' could not be fetched')); };
      request.send();
    });
  }

  // A package: a little-endian uint32, the length of its JSON index ({"files": [[path, offset,
  // size], ...]}), the index, the files' bytes. Its files go to the assets folder.
  function unpack(name, buffer) {
    var view = new DataView(buffer);
    var headLength = buffer.byteLength >= 4 ? view.getUint32(0, true) : -1;
    if (headLength < 0 || 4 + headLength > buffer.byteLength) throw new Error(name + ' is damaged');
    var head = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headLength)));
    var start = 4 + headLength;
    head.files.forEach(function(file) {
      var path = String(file[0]), offset = file[1], length = file[2];
      if (!/^\/assets\//.test(path) || path.indexOf('..') >= 0 ||
          start + offset + length > buffer.byteLength)
        throw new Error(name + ' is damaged');
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(buffer, start + offset, length));
    });
  }

  // Before the program runs: it reads its files from the first frame on.
  Module.preRun = [].concat(Module.preRun || [], function() {
    addRunDependency('kids-doctor-packages');
    var total = 0, got = {};
    packages.forEach(function(name) { total += packageInfo.sizes[name] || 0; });
    function progress(name, loaded) {
      got[name] = loaded;
      var sum = 0;
      for (var n in got) sum += got[n];
      var share = total > 0 ? Math.min(1, sum / total) : 0;
      fill.style.width = Math.round(share * 100) + '%';
      statusLine.textContent = 'Loading the pictures and sounds\u2026 ' +
                               Math.round(share * 100) + '%';
    }
    Promise.all(packages.map(function(name) {
      return download('kids-doctor-' + name + '.data', function(loaded) {
        progress(name, loaded);
      }).then(function(buffer) { unpack(name, buffer); });
    })).then(function() {
      removeRunDependency('kids-doctor-packages');
    }, function(error) {
      showMessage('The game cannot start here',
                  'Its pictures and sounds could not be loaded: ' + error.message, true);
    });
  });

  // The canvas keeps the game's shape, as large as the window allows, centred.
  function fit() {
    var scale = Math.min(window.innerWidth / size[0], window.innerHeight / size[1]);
    var w = Math.floor(size[0] * scale), h = Math.floor(size[1] * scale);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((window.innerWidth - w) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - h) / 2) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function showMessage(title, text, again) {
    loading.hidden = true;
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    document.getElementById('again').hidden = !again;
    document.getElementById('message').hidden = false;
  }
  document.getElementById('again').addEventListener('click', function() {
    window.location.reload();
  });

  Module.canvas = canvas;
  Module.print = function(text) { console.log(text); };
  Module.printErr = function(text) { console.warn(text); };
  // The program says "" once it runs: the packages are in.
  Module.setStatus = function(text) {
    if (!text) fill.style.width = '100%';
  };
  Module.onAbort = function(what) {
    showMessage('Something went wrong', 'The game stopped: ' + what, true);
  };

  // --- input ---------------------------------------------------------------------------------
  var pointers = {};  // pointerId -> the game's touch id (0 the mouse, fingers from 1)
  function point(e) {
    var rect = canvas.getBoundingClientRect();
    return [(e.clientX - rect.left) * size[0] / rect.width,
            (e.clientY - rect.top) * size[1] / rect.height];
  }
  function freeFinger() {
    var used = {};
    for (var p in pointers) used[pointers[p]] = true;
    for (var id = 1;; ++id) if (!used[id]) return id;
  }
  function touch(phase, id, e) {
    if (!running) return;
    var p = e ? point(e) : [0, 0];
    Module._kd_web_touch(phase, id, p[0], p[1]);
  }
  function cancelAll() {
    for (var p in pointers) touch(3, pointers[p], null);
    pointers = {};
  }
  canvas.addEventListener('pointerdown', function(e) {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    var id = e.pointerType === 'mouse' ? 0 : freeFinger();
    pointers[e.pointerId] = id;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (error) {
    }
    touch(0, id, e);
    e.preventDefault();
    armBackGesture();
  });
  canvas.addEventListener('pointermove', function(e) {
    if (e.pointerId in pointers) touch(1, pointers[e.pointerId], e);
  });
  canvas.addEventListener('pointerup', function(e) {
    if (!(e.pointerId in pointers)) return;
    touch(2, pointers[e.pointerId], e);
    delete pointers[e.pointerId];
  });
  var cancel = function(e) {
    if (!(e.pointerId in pointers)) return;
    touch(3, pointers[e.pointerId], null);
    delete pointers[e.pointerId];
  };
  canvas.addEventListener('pointercancel', cancel);
  canvas.addEventListener('lostpointercapture', cancel);

  function back() {
    if (running) Module._kd_web_back();
  }
  window.addEventListener('keydown', function(e) {
    if (e.key === 'Escape' || e.key === 'Backspace') {
      e.preventDefault();
      back();
    }
    armBackGesture();
  });
  // The browser's back gesture is the back key: one page state of our own is kept on top,
  // pushed after a gesture (browsers skip states pushed without one).
  var armed = false;
  function armBackGesture() {
    if (armed || !running) return;
    armed = true;
    window.history.pushState({kidsDoctor: true}, '');
  }
  window.addEventListener('popstate', function() {
    if (!armed) return;
    armed = false;
    back();
    armBackGesture();
  });

  document.addEventListener('visibilitychange', function() {
    if (!running) return;
    if (document.hidden) cancelAll();
    Module._kd_web_visibility(document.hidden ? 1 : 0);
  });

  // --- what the program asks of the page -----------------------------------------------------
  var firstFrameAt = null;
  window.kidsDoctor = {
    // The packages this page downloads (tests read them).
    packages: packages,
    settings: function() {
      var seed = query.get('seed');
      return {
        width: size[0],
        height: size[1],
        pixelRatio: window.devicePixelRatio || 1,
        promoServer: String(config.promoServer || ''),
        parentalGate: config.parentalGate === true || query.get('parental-gate') === '1',
        storePrefix: String(config.storePrefix || 'kids-doctor:'),
        languages: languages,
        seed: seed !== null && /^\d{1,10}$/.test(seed) ? Number(seed) : undefined
      };
    },
    firstFrame: function() {
      firstFrameAt = performance.now();
      running = true;
      loading.hidden = true;
    },
    ended: function() {
      running = false;
      showMessage('Thanks for playing!', 'The game has closed.', true);
    },
    failed: function(why) {
      running = false;
      showMessage('The game cannot start here', why, false);
    }
  };

  // --- the bridge: the app's Java side, played by the page -----------------------------------
  // A page may replace deviceInformation() or set onMessage(name, params) to see every message.
  function urlSafe(value) {
    return String(value).replace(/[^A-Za-z0-9._-]/g, '-');
  }
  function isHttpLink(link) {
    try {
      var url = new URL(link);
      return url.protocol === 'http:' || url.protocol === 'https:';
    } catch (e) {
      return false;
    }
  }
  function openLink(link) {
    if (link && isHttpLink(link)) window.open(link, '_blank', 'noopener,noreferrer');
  }
  var pageLinks = {calMoreGame: 'moreGames', calPrivatePolicy: 'privacyPolicy',
                   showRatingAlert: 'rating'};
  window.kidsDoctorBridge = {
    messages: [],
    onMessage: null,
    deviceInformation: function() {
      var key = 'kids-doctor-page:uuid';
      var uuid = null;
      try {
        uuid = window.localStorage.getItem(key);
        if (!uuid) {
          uuid = (crypto.randomUUID ? crypto.randomUUID() : String(Date.now())).toUpperCase();
          window.localStorage.setItem(key, uuid);
        }
      } catch (e) {
        uuid = uuid || 'PAGE-WITHOUT-STORAGE';
      }
      return {
        UUID: uuid,
        DEVICE_NAME: 'browser-' + (navigator.platform || 'web'),
        VERSION_NAME: '1.0',
        CURRENT_DATE: new Date().toISOString().slice(0, 10),
        PACKAGE_NAME: 'com.kidsdoctor.game'
      };
    },
    receive: function(name, params, link) {
      console.log('bridge: ' + name + ' ' + JSON.stringify(params));
      this.messages.push({name: name, params: params});
      if (name === 'getInformationOfDevice') {
        var bridge = this;
        // Answered later, as a Java side answers from its own thread.
        setTimeout(function() {
          var device = bridge.deviceInformation() || {};
          ['UUID', 'DEVICE_NAME', 'VERSION_NAME', 'CURRENT_DATE', 'PACKAGE_NAME'].forEach(
            function(k) {
              if (k in device) {
                Module.ccall('kd_web_store_string', null, ['string', 'string'],
                             [k, urlSafe(device[k])]);
              }
            });
          Module.ccall('kd_web_call_selector', null, ['string', 'string'],
                       ['HelloWorldSelectors', 'getInformationOfDevice']);
        }, 0);
      } else if (name === 'openCrossPromoteApp') {
        openLink(link);
      } else if (name in pageLinks) {
        openLink((config.links || {})[pageLinks[name]]);
      }
      if (typeof this.onMessage === 'function') this.onMessage(name, params);
    }
  };

  // --- tests and benchmarks ------------------------------------------------------------------
  function ask(what, arg) {
    if (!running && firstFrameAt === null) return null;
    var text = Module.ccall('kd_web_query', 'number', ['string', 'string'], [what, arg || '']);
    return JSON.parse(UTF8ToString(text));
  }
  window.kidsDoctor.test = {
    ready: function() { return firstFrameAt !== null; },
    firstFrameAt: function() { return firstFrameAt; },
    info: function() { return ask('info'); },
    state: function() { return ask('state'); },
    dump: function(boxes) { return ask('dump', boxes ? 'boxes' : ''); },
    centre: function(name) { return ask('centre', name); },
    store: function(type, key) { return ask('store', type + ':' + key); },
    // What sounds: the audible context's state ('none' before the first gesture), the music.
    audio: function() {
      var a = Module.kdAudio;
      if (!a) return null;
      var music = a.music;
      return {
        context: a.context ? a.context.state : 'none',
        music: music ? {file: music.path.split('/').pop(), state: music.state,
                        sounding: !!music.source} : null
      };
    },
    // The tree the page's XML reader makes of a document (tests/fixtures/xml/reader-cases.json).
    xml: function(text) { return ask('xml', text); },
    // Where a named node lies on the page (CSS pixels from the viewport's corner).
    pagePoint: function(name) {
      var c = ask('centre', name);
      if (!c) return null;
      var rect = canvas.getBoundingClientRect();
      return {x: rect.left + c.x * rect.width / size[0],
              y: rect.top + (size[1] - c.y) * rect.height / size[1]};
    },
    // The current frame drawn again and read back (RGBA, rows top to bottom, base64).
    snapshot: function() {
      if (firstFrameAt === null) return null;
      var dims = Module._malloc(8);
      var data = Module._kd_web_snapshot(dims, dims + 4);
      var w = HEAP32[dims >> 2], h = HEAP32[(dims >> 2) + 1];
      Module._free(dims);
      var bytes = HEAPU8.subarray(data, data + w * h * 4);
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      var info = ask('info');
      return {width: w, height: h, frames: info.frames, time: info.time, rgba: btoa(text)};
    }
  };
  window.kidsDoctor.bench = {
    // `count` frames at once, run (parts 0), run and drawn (1), run, drawn and each waited for
    // (2, the default), or run and drawn with one wait after the last (3); the milliseconds of
    // them all.
    frames: function(count, parts) {
      return Module._kd_web_bench_frames(count, parts === undefined ? 2 : parts);
    }
  };
})();
