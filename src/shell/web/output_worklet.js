// The page's sound output, on the browser's audio thread: plays the mixer's
// sample frames (interleaved left, right, as floats), handed over by the
// page in blocks, in order, and silence when it has none. It asks for more
// while it holds less than QUEUE_FRAMES, says every REPORT_FRAMES how many
// frames of the song it has played and at what audio time (for the page's
// sync figure), and says when it has played the song to its end.
const QUEUE_FRAMES = 4096;
const REPORT_FRAMES = 1024;

class QuillmossOutput extends AudioWorkletProcessor {
    constructor() {
        super();
        this.blocks = [];
        this.offset = 0;     // within blocks[0], in samples
        this.queued = 0;     // frames
        this.played = 0;     // frames of the song played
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
        };
    }

    process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
        if (this.sinceReport >= REPORT_FRAMES) {
            this.port.postMessage({played: this.played, time: currentTime});
            this.sinceReport = 0;
        }
        for (let i = 0; i < left.length; i++) {
            const block = this.blocks[0];
            if (!block) {
                left[i] = right[i] = 0;
                continue;
            }
            left[i] = block[this.offset];
            right[i] = block[this.offset + 1];
            this.offset += 2;
            this.played++;
            this.queued--;
            if (this.offset >= block.length) {
                this.blocks.shift();
                this.offset = 0;
            }
        }
        this.sinceReport += left.length;
        if (this.ending && !this.blocks.length && !this.over) {
            this.over = true;
            this.port.postMessage({heardToEnd: true});
        }
        if (!this.ending && !this.asked && this.queued < QUEUE_FRAMES) {
            this.asked = true;
            this.port.postMessage({need: true, played: this.played, time: currentTime});
        }
        return true;
    }
}

registerProcessor('quillmoss-output', QuillmossOutput);
