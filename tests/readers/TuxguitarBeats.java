// The beats TuxGuitar's own Guitar Pro 5 reader (its gtp plugin, as a
// library: no window) reads from a file, as JSON on stdout in the layout of
// alphatab-beats.cjs: for each track its name, tuning (the highest string
// first), capo, meters and bars of beats (start in the bar and length in
// ticks of 960 a quarter note, notes as [string, fret, tied, staccato],
// string 1 the highest). A beat's lyric, as TuxGuitar sets the track's
// lyrics under its beats (the text's pieces between spaces, one to each beat
// that is no rest, from the lyrics' first measure), is its "lyric" when not
// blank; a beat's chord its name, first fret and frets (the highest string
// first, -1 not played) as "chord". Exit status 1 when the reader refuses the file.
// Usage: java -cp TUXGUITAR_JARS TuxguitarBeats.java FILE.gp5
import java.io.FileInputStream;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.Iterator;
import java.util.List;
import org.herac.tuxguitar.io.base.TGSongReaderHandle;
import org.herac.tuxguitar.io.gtp.GP5InputStream;
import org.herac.tuxguitar.io.gtp.GTPSettings;
import org.herac.tuxguitar.song.factory.TGFactory;
import org.herac.tuxguitar.song.models.TGBeat;
import org.herac.tuxguitar.song.models.TGChord;
import org.herac.tuxguitar.song.models.TGMeasure;
import org.herac.tuxguitar.song.models.TGNote;
import org.herac.tuxguitar.song.models.TGSong;
import org.herac.tuxguitar.song.models.TGTrack;
import org.herac.tuxguitar.song.models.TGVoice;

public class TuxguitarBeats {
    static String quoted(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        return out.append('"').toString();
    }

    public static void main(String[] args) throws Exception {
        TGSongReaderHandle handle = new TGSongReaderHandle();
        handle.setFactory(new TGFactory());
        TGSong song;
        try (FileInputStream in = new FileInputStream(args[0])) {
            handle.setInputStream(in);
            new GP5InputStream(new GTPSettings()).read(handle);
            song = handle.getSong();
        } catch (Exception e) {
            System.err.println("TuxGuitar cannot read " + args[0] + ": " + e);
            System.exit(1);
            return;
        }
        StringBuilder out = new StringBuilder();
        out.append("{\"title\":").append(quoted(song.getName()));
        out.append(",\"tempo\":").append(song.getMeasureHeader(0).getTempo().getValue()).append(",\"staves\":[");
        for (int t = 0; t < song.countTracks(); ++t) {
            TGTrack track = song.getTrack(t);
            if (t > 0) out.append(',');
            out.append("{\"track\":").append(quoted(track.getName())).append(",\"tuning\":[");
            for (int s = 0; s < track.stringCount(); ++s)
                out.append(s > 0 ? "," : "").append(track.getString(s + 1).getValue());
            out.append("],\"capo\":").append(track.getOffset()).append(",\"meters\":[");
            for (int m = 0; m < track.countMeasures(); ++m) {
                TGMeasure measure = track.getMeasure(m);
                out.append(m > 0 ? "," : "").append('[').append(measure.getTimeSignature().getNumerator())
                    .append(',').append(measure.getTimeSignature().getDenominator().getValue()).append(']');
            }
            out.append("],\"bars\":[");
            String[] lyrics = track.getLyrics().getLyricBeats();
            int lyric = 0;
            for (int m = 0; m < track.countMeasures(); ++m) {
                TGMeasure measure = track.getMeasure(m);
                out.append(m > 0 ? "," : "").append('[');
                List<TGBeat> beats = new ArrayList<>(measure.getBeats());
                beats.sort(Comparator.comparingLong(TGBeat::getStart));
                boolean first = true;
                for (TGBeat beat : beats) {
                    TGVoice voice = beat.getVoice(0);
                    if (voice.isEmpty()) continue;
                    out.append(first ? "" : ",");
                    first = false;
                    out.append("{\"start\":").append(beat.getStart() - measure.getStart());
                    out.append(",\"length\":").append(voice.getDuration().getTime());
                    out.append(",\"duration\":").append(voice.getDuration().getValue());
                    out.append(",\"dots\":").append(voice.getDuration().isDotted() ? 1 : 0);
                    out.append(",\"tuplet\":[").append(voice.getDuration().getDivision().getEnters()).append(',')
                        .append(voice.getDuration().getDivision().getTimes()).append("],\"notes\":[");
                    List<TGNote> notes = new ArrayList<>(voice.getNotes());
                    notes.sort(Comparator.comparingInt(TGNote::getString));
                    for (int n = 0; n < notes.size(); ++n) {
                        TGNote note = notes.get(n);
                        out.append(n > 0 ? "," : "").append('[').append(note.getString()).append(',')
                            .append(note.getValue()).append(',').append(note.isTiedNote()).append(',')
                            .append(note.getEffect().isStaccato()).append(']');
                    }
                    out.append(']');
                    // TGLyricImpl's rule: every beat that is no rest takes the next piece.
                    if (measure.getNumber() >= track.getLyrics().getFrom() && !voice.isRestVoice()) {
                        String piece = lyric < lyrics.length ? lyrics[lyric].trim() : "";
                        ++lyric;
                        if (!piece.isEmpty()) out.append(",\"lyric\":").append(quoted(piece));
                    }
                    TGChord chord = beat.getChord();
                    if (chord != null) {
                        out.append(",\"chord\":{\"name\":").append(quoted(chord.getName()));
                        out.append(",\"firstFret\":").append(chord.getFirstFret()).append(",\"strings\":[");
                        for (int s = 0; s < chord.countStrings(); ++s)
                            out.append(s > 0 ? "," : "").append(chord.getFretValue(s));
                        out.append("]}");
                    }
                    out.append('}');
                }
                out.append(']');
            }
            out.append("]}");
        }
        out.append("]}");
        System.out.println(out);
    }
}
