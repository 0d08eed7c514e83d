// Plays the buffers the page's mixer sends (one Float32Array per channel each) in order,
// and tells the page each time one is used up so that it sends the next. Silence while
// none is queued.
class InkwayOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.at = 0;
    this.port.onmessage = (e) => this.queue.push(e.data);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    let done = 0;
    for (let i = 0; i < frames;) {
      const buf = this.queue[0];
      if (!buf) {
        for (const ch of out) ch.fill(0, i);
        break;
      }
      const n = Math.min(frames - i, buf[0].length - this.at);
      for (let c = 0; c < out.length; ++c) out[c].set(buf[Math.min(c, buf.length - 1)].subarray(this.at, this.at + n), i);
      i += n;
      this.at += n;
      if (this.at >= buf[0].length) {
        this.queue.shift();
        this.at = 0;
        ++done;
      }
    }
    if (done) this.port.postMessage(done);
    return true;
  }
}

registerProcessor("inkway-output", InkwayOutput);
