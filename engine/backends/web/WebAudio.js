// The JavaScript half of WebAudio.cpp: sound through the browser's Web Audio. Every MP3 is
// decoded once by the browser (decodeAudioData, on an offline context, so no audible context is
// made before the player's first gesture) and played from memory. The audible context is made
// at the first gesture (a tap, a click, a key), as browsers require; the music asked for before
// it starts then.
mergeInto(LibraryManager.library, {
  $KDAudio: {
    context: null,
    effectsGain: null,
    decoder: null,
    buffers: null,   // path -> Promise of an AudioBuffer (null when it does not decode)
    music: null,     // {path, loop, state: 'playing' | 'paused', source, startedAt, offset}
    effects: null,   // id -> {path, loop, source, startedAt, offset, paused}
    volume: 1,

    running: function() {
      return KDAudio.context !== null && KDAudio.context.state === 'running';
    },

    buffer: function(path) {
      var known = KDAudio.buffers[path];
      if (known) return known;
      var decoding = new Promise(function(resolve) {
        var bytes;
        try {
          bytes = FS.readFile(path).slice().buffer;  // decodeAudioData takes the buffer over
        } catch (e) {
          resolve(null);
          return;
        }
        if (!KDAudio.decoder) KDAudio.decoder = new OfflineAudioContext(2, 1, 44100);
        KDAudio.decoder.decodeAudioData(bytes, resolve, function() {
          console.warn('kids-doctor: audio: cannot decode ' + path);
          resolve(null);
        });
      });
      KDAudio.buffers[path] = decoding;
      return decoding;
    },

    // Starts `sound` ({path, loop, offset, ...}) on `destination` once its buffer is there,
    // unless `stillWanted` says otherwise by then.
    start: function(sound, destination, stillWanted, onEnded) {
      KDAudio.buffer(sound.path).then(function(buffer) {
        if (!buffer || sound.source || !stillWanted() || !KDAudio.running()) return;
        var offset = sound.offset || 0;
        if (offset >= buffer.duration) {
          if (!sound.loop) return;
          offset = offset % buffer.duration;
        }
        var source = KDAudio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = sound.loop;
        source.connect(destination);
        source.onended = function() {
          if (sound.source === source) {
            sound.source = null;
            onEnded();
          }
        };
        sound.source = source;
        sound.duration = buffer.duration;
        sound.startedAt = KDAudio.context.currentTime - offset;
        source.start(0, offset);
      });
    },

    // Stops a sound's source, keeping where it was.
    halt: function(sound) {
      if (!sound.source) return;
      var source = sound.source;
      sound.source = null;
      var elapsed = KDAudio.context.currentTime - sound.startedAt;
      sound.offset = sound.loop && sound.duration ? elapsed % sound.duration : elapsed;
      try {
        source.stop();
      } catch (e) {
      }
    },

    startMusic: function() {
      var music = KDAudio.music;
      if (!music || music.state !== 'playing') return;
      KDAudio.start(music, KDAudio.context ? KDAudio.context.destination : null, function() {
        return KDAudio.music === music && music.state === 'playing';
      }, function() {
        if (KDAudio.music === music && !music.loop) KDAudio.music = null;
      });
    },

    startEffect: function(id, effect) {
      KDAudio.start(effect, KDAudio.effectsGain, function() {
        return KDAudio.effects[id] === effect && !effect.paused;
      }, function() {
        if (KDAudio.effects[id] === effect) delete KDAudio.effects[id];
      });
    },

    unlock: function() {
      if (!KDAudio.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        KDAudio.context = new Context();
        KDAudio.effectsGain = KDAudio.context.createGain();
        KDAudio.effectsGain.gain.value = KDAudio.volume;
        KDAudio.effectsGain.connect(KDAudio.context.destination);
      }
      if (KDAudio.context.state === 'running') {
        KDAudio.startMusic();
        return;
      }
      KDAudio.context.resume().then(KDAudio.startMusic, function() {});
    }
  },

  kd_audio_start__deps: ['$KDAudio', '$FS'],
  kd_audio_start: function() {
    KDAudio.buffers = {};
    KDAudio.effects = {};
    Module.kdAudio = KDAudio;  // for the page's test hook: what is sounding
    ['pointerdown', 'keydown', 'touchend'].forEach(function(type) {
      window.addEventListener(type, KDAudio.unlock, {capture: true, passive: true});
    });
  },

  kd_audio_stop_all__deps: ['$KDAudio'],
  kd_audio_stop_all: function() {
    if (KDAudio.music) KDAudio.halt(KDAudio.music);
    KDAudio.music = null;
    for (var id in KDAudio.effects) KDAudio.halt(KDAudio.effects[id]);
    KDAudio.effects = {};
  },

  kd_audio_play_music__deps: ['$KDAudio'],
  kd_audio_play_music: function(path, loop) {
    if (KDAudio.music) KDAudio.halt(KDAudio.music);
    KDAudio.music = {path: UTF8ToString(path), loop: !!loop, state: 'playing', offset: 0};
    KDAudio.buffer(KDAudio.music.path);
    KDAudio.startMusic();
  },

  kd_audio_pause_music__deps: ['$KDAudio'],
  kd_audio_pause_music: function() {
    var music = KDAudio.music;
    if (!music || music.state !== 'playing') return;
    KDAudio.halt(music);
    music.state = 'paused';
  },

  kd_audio_resume_music__deps: ['$KDAudio'],
  kd_audio_resume_music: function() {
    var music = KDAudio.music;
    if (!music || music.state !== 'paused') return;
    music.state = 'playing';
    KDAudio.startMusic();
  },

  kd_audio_stop_music__deps: ['$KDAudio'],
  kd_audio_stop_music: function() {
    if (KDAudio.music) KDAudio.halt(KDAudio.music);
    KDAudio.music = null;
  },

  kd_audio_play_effect__deps: ['$KDAudio'],
  kd_audio_play_effect: function(id, path, loop) {
    var effect = {path: UTF8ToString(path), loop: !!loop, offset: 0, paused: false};
    KDAudio.buffer(effect.path);
    if (!KDAudio.running()) return;  // before the first gesture: nothing plays
    KDAudio.effects[id] = effect;
    KDAudio.startEffect(id, effect);
  },

  kd_audio_stop_effect__deps: ['$KDAudio'],
  kd_audio_stop_effect: function(id) {
    var effect = KDAudio.effects[id];
    if (!effect) return;
    KDAudio.halt(effect);
    delete KDAudio.effects[id];
  },

  kd_audio_pause_effects__deps: ['$KDAudio'],
  kd_audio_pause_effects: function() {
    for (var id in KDAudio.effects) {
      var effect = KDAudio.effects[id];
      if (effect.source) KDAudio.halt(effect);
      effect.paused = true;
    }
  },

  kd_audio_resume_effects__deps: ['$KDAudio'],
  kd_audio_resume_effects: function() {
    for (var id in KDAudio.effects) {
      var effect = KDAudio.effects[id];
      if (!effect.paused) continue;
      effect.paused = false;
      KDAudio.startEffect(id, effect);
    }
  },

  kd_audio_set_effects_volume__deps: ['$KDAudio'],
  kd_audio_set_effects_volume: function(volume) {
    KDAudio.volume = volume;
    if (KDAudio.effectsGain) KDAudio.effectsGain.gain.value = volume;
  }
});
