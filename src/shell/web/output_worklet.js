// The page's sound output, on the browser's audio thread: plays the mixer's
// sample frames (interleaved left, right, as floats), handed over by the
// page in blocks, in order. It asks for more while it holds less than
// QUEUE_FRAMES and says every REPORT_FRAMES which frame of the song it is at
// and at what audio time (for the page's sync figure).
//
// The song starts in step with the show's clock: once the page has said at
// which audio time the clock's zero is heard (`zero`), the first frame
// played is the one the clock has reached by then; the frames before it are
// dropped unheard. Until then, and at the end, it plays silence.
const QUEUE_FRAMES = 4096;
const REPORT_FRAMES = 1024;

class QuillmossOutput extends AudioWorkletProcessor {
    constructor() {
        super();
        this.blocks = [];
        this.offset = 0;     // within blocks[0], in samples
        this.queued = 0;     // frames
        this.position = 0;   // the song's frame next to play (or drop)
        this.zero = null;    // audio time at which the song's frame 0 is due
        this.started = false;
        this.asked = false;
        this.ending = false; // the last block has come
        this.over = false;
        this.sinceReport = REPORT_FRAMES;
        this.port.onmessage = (event) => {
            const message = event.data;
            if (message.block) {
                this.blocks.push(message.block);
                this.queued += message.block.length / 2;
                this.asked = false;
            }
            if (message.last) this.ending = true;
            if (message.zero !== undefined && this.zero === null) this.zero = message.zero;
        };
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

    process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
        if (!this.started && this.zero !== null) {
            const due = Math.round((currentTime - this.zero) * sampleRate);
            while (this.position < due && this.advance()) {}
            this.started = this.position >= due;
        }
        if (this.started && this.sinceReport >= REPORT_FRAMES) {
            this.port.postMessage({position: this.position, time: currentTime});
            this.sinceReport = 0;
        }
        for (let i = 0; i < left.length; i++) {
            const block = this.blocks[0];
            if (!this.started || !block) {
                left[i] = right[i] = 0;
                continue;
            }
            left[i] = block[this.offset];
            right[i] = block[this.offset + 1];
            this.advance();
        }
        this.sinceReport += left.length;
        if (this.ending && !this.blocks.length && !this.over) {
            this.over = true;
            this.port.postMessage({heardToEnd: true});
        }
        if (!this.ending && !this.asked && this.queued < QUEUE_FRAMES) {
            this.asked = true;
            this.port.postMessage({need: true});
        }
        return true;
    }
}

registerProcessor('quillmoss-output', QuillmossOutput);
