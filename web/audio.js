// The game's sound output in the browser. SDL's audio driver asks Module.SDL2.audioContext
// for a ScriptProcessorNode and fills it from the mixer on each onaudioprocess. The
// context given here is a stand-in for the real one, which is made on the player's first
// touch (a page may not start sound before that, and a context made earlier only earns
// the browser's autoplay warning). Its "script processor" is fed to an AudioWorklet
// where the browser has one; only where it has none (an insecure origin) does a real
// ScriptProcessorNode carry the sound.
(function () {
  "use strict";
  var RATE = 48000;   // what phones' audio hardware runs at; the mixer follows it
  var AHEAD = 3;      // buffers queued in the worklet, beyond the one playing

  function Output(ctx, frames, channels) {
    this.ctx = ctx;
    this.frames = frames;
    this.numberOfChannels = channels;
    this.onaudioprocess = null;
    this.connected = false;
    this.node = null;
    this.queued = 0;
    var planes = [];
    for (var c = 0; c < channels; ++c) planes.push(new Float32Array(frames));
    this.planes = planes;
  }
  Output.prototype.getChannelData = function (c) { return this.planes[c]; };
  Output.prototype.connect = function () { this.connected = true; this.ctx.attach(this); };
  Output.prototype.disconnect = function () {
    this.connected = false;
    if (this.node) this.node.disconnect();
    this.node = null;
  };
  // One buffer from the mixer, handed to the worklet.
  Output.prototype.render = function () {
    if (!this.onaudioprocess) return;
    this.onaudioprocess({ outputBuffer: this });
    var copy = this.planes.map(function (p) { return p.slice(); });
    this.node.port.postMessage(copy, copy.map(function (p) { return p.buffer; }));
    this.queued++;
    this.ctx.fed++;
  };
  Output.prototype.fill = function () {
    while (this.node && this.queued < AHEAD + 1) this.render();
  };

  function LazyContext() {
    this.sampleRate = RATE;
    this.destination = {};
    this.real = null;
    this.outputs = [];
    this.worklet = null;   // the module's loading, once started
    this.fed = 0;          // buffers the mixer has filled (for the test)
  }
  Object.defineProperty(LazyContext.prototype, "state", {
    get: function () { return this.real ? this.real.state : "suspended"; },
  });
  LazyContext.prototype.createScriptProcessor = function (frames, inputs, channels) {
    return new Output(this, frames, channels);
  };
  // Called by SDL on key and mouse presses: only a press that lets the page start sound
  // makes the context.
  LazyContext.prototype.resume = function () {
    if (this.real) return this.real.resume();
    var act = navigator.userActivation;
    if (!act || act.isActive) this.start();
    return Promise.resolve();
  };
  LazyContext.prototype.close = function () {
    this.outputs.forEach(function (o) { o.disconnect(); });
    this.outputs = [];
    if (this.real) this.real.close();
    this.real = null;
  };
  LazyContext.prototype.start = function () {
    if (this.real) {
      if (this.real.state === "suspended") this.real.resume();
      return;
    }
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    try {
      this.real = new Ctx({ sampleRate: RATE, latencyHint: "interactive" });
    } catch (e) {
      this.real = new Ctx();
    }
    this.sampleRate = this.real.sampleRate;
    var self = this;
    if (this.real.audioWorklet && window.AudioWorkletNode) {
      this.worklet = this.real.audioWorklet.addModule("audio-worklet.js").then(
        function () { self.outputs.forEach(function (o) { self.attach(o); }); },
        function () { self.worklet = null; self.outputs.forEach(function (o) { self.attach(o); }); });
    }
    this.outputs.forEach(function (o) { self.attach(o); });
  };
  // Joins an output to the real context, once there is one (and its worklet is loaded).
  LazyContext.prototype.attach = function (o) {
    if (this.outputs.indexOf(o) < 0) this.outputs.push(o);
    if (!this.real || o.node || !o.connected) return;
    var ctx = this.real;
    if (this.worklet === null) {
      // No worklet here: the real ScriptProcessorNode, fed from the same callback.
      var sp = ctx.createScriptProcessor(o.frames, 0, o.numberOfChannels);
      var self0 = this;
      sp.onaudioprocess = function (e) {
        if (!o.onaudioprocess) return;
        o.onaudioprocess(e);
        self0.fed++;
      };
      sp.connect(ctx.destination);
      o.node = sp;
      return;
    }
    var self = this;
    this.worklet.then(function () {
      if (o.node || !o.connected || self.worklet === null) return;
      var node = new AudioWorkletNode(ctx, "inkway-output", {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [o.numberOfChannels],
      });
      node.port.onmessage = function (e) {
        o.queued = Math.max(0, o.queued - e.data);
        o.fill();
      };
      node.connect(ctx.destination);
      o.node = node;
      o.queued = 0;
      o.fill();
    });
  };

  var Module = window.Module = window.Module || {};
  var SDL2 = Module.SDL2 = Module.SDL2 || {};
  var lazy = SDL2.audioContext = new LazyContext();

  // The first touch, click or key that lets the page start sound starts it. (A
  // touchstart does not: the browser only allows sound from the touch's end.)
  var kinds = ["touchend", "mouseup", "pointerup", "click", "keydown"];
  function wake() {
    lazy.start();
    if (lazy.real && lazy.real.state !== "suspended")
      kinds.forEach(function (t) { document.removeEventListener(t, wake, true); });
  }
  kinds.forEach(function (t) { document.addEventListener(t, wake, true); });
  // A phone that hides the page stops its sound; back in view, it goes on.
  document.addEventListener("visibilitychange", function () {
    if (!lazy.real) return;
    if (document.hidden) lazy.real.suspend();
    else lazy.real.resume();
  });
})();
