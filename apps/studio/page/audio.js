// The sounds the players' schedule asks for, played through Web Audio once "Hear them" is on.
// Eight channels, each holding a decoded clip; like the players' channels, a Play on a playing
// channel lets it go on, and a stopped one resumes where it stopped.
import { studio } from './bridge.js';
import { $, say } from './page.js';

// What the module's WebAudioDevice writes down (SoundCommand's kinds).
const Load = 0;
const Stop = 1;
const PlayLoop = 3;

let audio = null;
const channels = [];
let played = 0;

function channel(k) {
  if (!channels[k]) channels[k] = { buffer: null, source: null, offset: 0, startedAt: 0, wanted: null };
  return channels[k];
}

function silence(c) {
  if (!c.source) return;
  const elapsed = audio.currentTime - c.startedAt + c.offset;
  c.offset = c.buffer ? elapsed % c.buffer.duration : 0;
  c.source.onended = null;
  c.source.stop();
  c.source = null;
}

// Starts the play the channel was asked for, once its clip is decoded.
function sound(c) {
  if (!c.wanted || !c.buffer || c.source) return;
  const gain = audio.createGain();
  gain.gain.value = Math.pow(10, c.wanted.volume / 2000);  // hundredths of a decibel
  const source = audio.createBufferSource();
  source.buffer = c.buffer;
  source.loop = c.wanted.loop;
  source.connect(gain).connect(audio.destination);
  source.onended = () => { if (c.source === source) { c.source = null; c.offset = 0; } };
  source.start(0, c.offset);
  c.source = source;
  c.startedAt = audio.currentTime;
  c.wanted = null;
}

function load(c, clip) {
  if (audio) silence(c);
  c.buffer = null;
  c.offset = 0;
  c.wanted = null;
  if (!audio) return;
  audio.decodeAudioData(clip.buffer).then((b) => {
    c.buffer = b;
    sound(c);  // a play asked for before the clip was decoded
  }, () => {});
}

function play(c, loop, volume) {
  // Counted even when not heard: the page's tests read it.
  played += 1;
  document.body.dataset.played = String(played);
  if (!audio) return;
  if (c.source) {
    c.source.loop = loop;
  } else {
    c.wanted = { loop, volume };
    sound(c);
  }
}

export function playRequests() {
  for (const { kind, channel: k, volume } of studio.takeSoundCommands()) {
    const c = channel(k);
    if (kind === Load) {
      load(c, studio.clip(k));
    } else if (kind === Stop) {
      c.wanted = null;
      if (audio) silence(c);
    } else {
      play(c, kind === PlayLoop, volume);
    }
  }
}

$('sound-on').addEventListener('change', () => {
  const on = $('sound-on').checked;
  if (on && !audio) {
    try {
      audio = new AudioContext();
    } catch (e) {
      say('This browser cannot play sound (' + e.message + '); the sounds are still kept in the scene.', true);
    }
  }
  if (!on && audio) for (const c of channels) if (c) silence(c);
  studio.soundOn(on);
  playRequests();
});
