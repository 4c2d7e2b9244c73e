// The page's sound output: plays the mixer's sample frames (interleaved
// left, right, as floats), handed over by the page in blocks, in order, and
// keeps them in step with the show's clock.
//
// SongOutput holds the logic. It runs on the browser's audio thread inside an
// AudioWorklet (QuillmossOutput below, when this file is loaded as a worklet
// module) or, where a page has no AudioWorklet (a page served over plain http
// from a named host is not a secure context, and has none), on the page's
// own thread behind a ScriptProcessorNode. Either way it talks to the page in
// the same messages:
//   from the page  {block, last}  the next sample frames; `last`: no more come
//                  {last: true}   the song is over
//                  {zero, ahead}  the audio time at which the show clock's
//                                 zero is heard, and how many frames to hold
//                                 queued (more where the output takes large
//                                 bursts); the page sends them again and
//                                 again, since the audio clock and the wall
//                                 clock part over time
//   to the page    {need: N}      mix N more frames
//                  {position, time}  the song's frame heard at audio time `time`
//                  {heardToEnd: true}  the song's last frame has been played
//
// Keeping in step: the frame due at audio time t is (t - zero) x rate. Where
// the frame about to be played and the due one part by more than
// TOLERANCE_FRAMES, the output jumps: it drops frames when the song is
// behind (after a stall of the page, an underrun, an audio clock that runs
// slow) and plays silence when it is ahead, as the desktop's feeder does.
// Until the first zero arrives it plays silence.
const QUEUE_FRAMES = 8192;   // until the page says how many to hold
const REFILL_FRAMES = 2048;  // asked for beyond that, so that requests come a few times a second
const REPORT_FRAMES = 1024;
const MAX_NEED_FRAMES = 65536;

class SongOutput {
    constructor(rate, post) {
        this.rate = rate;
        this.post = post;
        this.tolerance = Math.round(rate * 0.015);
        this.blocks = [];
        this.offset = 0;     // within blocks[0], in samples
        this.queued = 0;     // frames
        this.position = 0;   // the song's frame next to play (or drop)
        this.zero = null;
        this.ahead = QUEUE_FRAMES;
        this.asked = false;
        this.ending = false; // the last block has come
        this.over = false;
        this.sinceReport = REPORT_FRAMES;
    }

    receive(message) {
        if (message.block) {
            this.blocks.push(message.block);
            this.queued += message.block.length / 2;
            this.asked = false;
        }
        if (message.last) this.ending = true;
        if (typeof message.zero === 'number' && isFinite(message.zero)) this.zero = message.zero;
        if (typeof message.ahead === 'number' && message.ahead > 0) this.ahead = Math.min(MAX_NEED_FRAMES, message.ahead);
    }

    // The next frame of the song, or false when none is queued.
    advance() {
        const block = this.blocks[0];
        if (!block) return false;
        this.offset += 2;
        this.position++;
        this.queued--;
        if (this.offset >= block.length) {
            this.blocks.shift();
            this.offset = 0;
        }
        return true;
    }

    // Fills left and right (equal lengths) with the frames heard from audio
    // time `time` on.
    render(left, right, time) {
        let silence = left.length;  // frames of silence before the song goes on
        let gap = 0;                // due frame minus the next frame, after the jump
        if (this.zero !== null) {
            const due = Math.round((time - this.zero) * this.rate);
            gap = due - this.position;
            if (gap > this.tolerance || (gap > 0 && this.position === 0)) {
                while (this.position < due && this.advance()) {}
                gap = due - this.position;
                silence = 0;
            } else if (gap < -this.tolerance || (gap < 0 && this.position === 0)) {
                silence = Math.min(left.length, -gap);
            } else {
                silence = 0;
            }
        }
        let i = 0;
        for (; i < silence; i++) left[i] = right[i] = 0;
        const first = this.position;  // the frame heard at `time`, when all of this quantum is song
        let whole = silence === 0;
        for (; i < left.length; i++) {
            const block = this.blocks[0];
            if (!block) {
                left[i] = right[i] = 0;
                whole = false;
                continue;
            }
            left[i] = block[this.offset];
            right[i] = block[this.offset + 1];
            this.advance();
        }
        this.sinceReport += left.length;
        if (whole && this.sinceReport >= REPORT_FRAMES) {
            this.post({position: first, time});
            this.sinceReport = 0;
        }
        if (this.ending && !this.blocks.length && !this.over) {
            this.over = true;
            this.post({heardToEnd: true});
        }
        const behind = Math.max(0, gap);
        if (!this.ending && !this.asked && this.queued < this.ahead + behind) {
            this.asked = true;
            this.post({need: Math.min(MAX_NEED_FRAMES, this.ahead + behind + REFILL_FRAMES - this.queued)});
        }
    }
}

if (typeof AudioWorkletProcessor === 'function') {
    class QuillmossOutput extends AudioWorkletProcessor {
        constructor() {
            super();
            this.output = new SongOutput(sampleRate, (message) => this.port.postMessage(message));
            this.port.onmessage = (event) => this.output.receive(event.data);
        }

        process(inputs, outputs) {
            const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
            this.output.render(left, right, currentTime);
            return true;
        }
    }
    registerProcessor('quillmoss-output', QuillmossOutput);
}
